#pragma once
// The editor of options whose value is the file name of a character sheet.

#include <windows.h>

#include <string>

struct CharacterSheet;

// Asks for the file with the open-file dialog, starting at the value; the
// sheet's associated files then lose the old name and gain the new one.
// true with value set to the new name (bare when the file lies in the
// sheet's folder).
bool editOptionFileName(HWND owner, CharacterSheet* sheet, std::string& value);
