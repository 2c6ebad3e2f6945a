#pragma once
// The dialog "AssociatedFiles": the files that belong with a sheet, listed
// (grey when missing), added, changed, removed and opened, and whether they
// print with it.

#include <windows.h>

struct CharacterSheet;

void showAssociatedFiles(HWND owner, CharacterSheet& sheet);
