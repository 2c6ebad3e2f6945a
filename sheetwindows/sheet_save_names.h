#pragma once
// What the Save As dialog of a sheet starts from and what its answer means:
// the directory and name it proposes, its first filter and extension, and
// the kind of sheet a chosen filter makes.

#include <string>
#include <string_view>

// The filters the dialog offers, by their place in its list (from 1).
enum SheetSaveFilter : int {
    kSaveFilterCharacter = 1,
    kSaveFilterTemplate = 2,
    kSaveFilterText = 3,
    kSaveFilterHtml = 4,
    kSaveFilterRtf = 5,
};

int initialSaveFilter(int sheetKind);
// "cst" for a template, else "chr".
const char* defaultSaveExtension(int sheetKind);
// The sheet kind a chosen filter stands for; 0 for none.
int sheetKindOfSaveFilter(int filterIndex);
// Whether the chosen filter writes the sheet through a text filter.
bool isFilteredSaveFilter(int filterIndex);
// The extension of the file a filtered-save filter writes ("txt", "htm",
// "rtf"); empty for the others.
std::string_view filteredSaveExtension(int filterIndex);

// The directory of the sheet's path, without a trailing separator unless it
// is a drive's root; the current directory for a path without one.
std::string saveDialogDirectory(std::string_view sheetPath, std::string_view currentDirectory);

// The character's name as a file name with the extension, the characters a
// file name cannot hold removed; empty when nothing is left.
std::string proposedSheetFileName(std::string characterName, std::string_view extension);
