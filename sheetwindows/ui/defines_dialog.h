#pragma once
// The "Modify Defines" dialog and the editors of one variable, function or
// array of a sheet.

#include <windows.h>

struct CharacterSheet;

// Runs the defines editor on the sheet.
void editDefines(HWND owner, CharacterSheet& sheet);
