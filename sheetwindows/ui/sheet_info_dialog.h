#pragma once
// The Character Sheet Info property sheet: four pages over a working copy of
// the sheet's information, copied back on OK.

#include <windows.h>

struct CharacterSheet;

void editCharsheetInfo(HWND owner, CharacterSheet& sheet);
