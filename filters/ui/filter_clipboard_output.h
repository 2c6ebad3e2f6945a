#pragma once
// Filter output on the Windows clipboard, and Edit | Filter Copy.

#include "textformat/filter_file.h"

#include <string>
#include <windows.h>

struct CharacterSheet;

// Empties the clipboard and places the formats the filter's output asks for.
// 1, or 0 after "Can't open clipboard".
int putFilterOutputOnClipboard(HWND owner, const FilterFile& filter, const std::string& output);

// Runs the sheet's copy filter (or the named one, or the one chosen) keeping
// formatting lines, and puts its output on the clipboard; a cancelled or
// failed run leaves the clipboard alone. 1, or 0 when the clipboard could
// not be opened.
int copyCharsheetThroughFilter(HWND owner, CharacterSheet& sheet,
                               const std::string* filterName = nullptr);
