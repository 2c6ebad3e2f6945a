#pragma once
// Reading a character-sheet file into a record without any window, for
// group work on many sheets.

#include <memory>
#include <string>

struct CharacterSheet;

// The sheet read from the file, or null after "Cannot open file %s", the
// reader's own message, or the "no dialogs" message for a sheet without
// dialogs. The caller frees it with freeCharacterSheetData.
std::unique_ptr<CharacterSheet> openSheetHeader(const std::string& path);
