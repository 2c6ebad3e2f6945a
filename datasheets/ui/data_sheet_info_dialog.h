#pragma once
// The datasheetInfo dialog: a data sheet's title, copyright notice, level,
// logo file and help file.

#include <windows.h>

struct CharacterSheet;

// Edits the record's information; true after OK (the record then holds it).
bool runDataSheetInfoDialog(HWND owner, CharacterSheet& record);
