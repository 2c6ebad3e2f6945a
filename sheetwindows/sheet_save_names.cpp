/*
 * Turns a sheet's kind, path and character name into starting values for saving, and turns the
 * chosen filter back into a sheet kind or text extension. The functions share no state.
 */
#include "sheetwindows/sheet_save_names.h"

#include "core/file_paths.h"
#include "sheet/character_sheet.h"

int initialSaveFilter(int sheetKind) {
    return sheetKind == kSheetTemplate ? kSaveFilterTemplate : kSaveFilterCharacter;
}

const char* defaultSaveExtension(int sheetKind) {
    return sheetKind == kSheetTemplate ? "cst" : "chr";
}

// The range test relies on the text, HTML and RTF filters having adjacent numbers, 3 to 5.
bool isFilteredSaveFilter(int filterIndex) {
    return filterIndex >= kSaveFilterText && filterIndex <= kSaveFilterRtf;
}

std::string_view filteredSaveExtension(int filterIndex) {
    switch (filterIndex) {
    case kSaveFilterText:
        return "txt";
    case kSaveFilterHtml:
        return "htm";
    case kSaveFilterRtf:
        return "rtf";
    default:
        return {};
    }
}

int sheetKindOfSaveFilter(int filterIndex) {
    switch (filterIndex) {
    case kSaveFilterCharacter:
        return kSheetCharacter;
    case kSaveFilterTemplate:
        return kSheetTemplate;
    default:
        return 0;
    }
}

std::string saveDialogDirectory(std::string_view sheetPath, std::string_view currentDirectory) {
    const std::size_t last = sheetPath.find_last_of("\\/");
    if (last == std::string_view::npos)
        return std::string(currentDirectory);
    std::string directory(sheetPath.substr(0, last));
    // "C:" alone would mean the drive's current directory, not its root.
    const bool root = directory.empty() || (directory.size() == 2 && directory[1] == ':');
    // "C:\Hero.chr" is cut to "C:" and gets its separator back, while "C:\pc\Hero.chr" gives
    // "C:\pc". For "/Hero.chr" the cut leaves nothing, so "/" is restored.
    if (root)
        directory += sheetPath[last];
    return directory;
}

std::string proposedSheetFileName(std::string characterName, std::string_view extension) {
    removeInvalidFileNameChars(characterName);
    // Tested after the removal, so a name made up only of invalid characters does not yield a bare
    // extension.
    if (characterName.empty())
        return {};
    return characterName + "." + std::string(extension);
}
