#pragma once
// The value an option takes for a character-sheet file chosen for it.

#include <string>
#include <string_view>

// The bare file name when the file lies in the sheet's folder, else the full
// path; the full path for an untitled sheet (empty sheetPath). Folders are
// compared without case.
std::string optionFileValue(std::string_view sheetPath, std::string_view chosenPath);

// The folder part of a path (before its last slash or backslash); empty when
// there is none.
std::string_view folderOfPath(std::string_view path);
