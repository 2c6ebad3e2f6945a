#pragma once
// The fields of a list box's property dialog that belong to its list: the
// category, the most items, the entry dialog, the prompts, the item format
// and the checks.

#include <windows.h>

struct CharacterSheet;
struct SheetListRecord;

void showListItemFields(HWND dialog, const CharacterSheet& sheet, const SheetListRecord& list);

// False after "Max items value is improperly formed".
bool listItemFieldsAcceptable(HWND dialog);

// Takes the fields into the list; true when that changed it.
bool takeListItemFields(HWND dialog, SheetListRecord& list);
