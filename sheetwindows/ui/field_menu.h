#pragma once
// Greying and checking the character-sheet menu for the field that has the
// focus when the menu opens.

#include <windows.h>

struct CharacterSheet;
struct SheetDialogRecord;

void initSheetMenu(HMENU menu, CharacterSheet& sheet, SheetDialogRecord& dialog);
