#pragma once
// The combo box of category names in the property dialogs of lists.

#include <windows.h>

struct CharacterSheet;

// Adds the name of every category of the sheet's game system.
void fillCategoryCombo(const CharacterSheet& sheet, HWND combo);
