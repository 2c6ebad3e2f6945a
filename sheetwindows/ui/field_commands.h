#pragma once
// The menu and accelerator commands that act on the focused field of a sheet
// or dialog window: the edit commands, Reset Field, Reset All Fields, Add 1
// and Subtract 1, and the list commands of a list field.

#include <windows.h>

struct CharacterSheet;
struct SheetDialogRecord;

// True when the id is a field command (handled, or ignored because the focus
// does not fit it); false for the commands the sheet answers.
bool runFieldCommand(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, int id);
