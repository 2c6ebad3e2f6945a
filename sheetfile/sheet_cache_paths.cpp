/*
 * Turns a file name into a full path by text alone, and for formulas lets the path through only if
 * the folder check accepts it.
 */
#include "sheetfile/sheet_cache_paths.h"

#include "core/confined_paths.h"
#include "core/file_paths.h"
#include "sheet/character_sheet.h"
#include "sheet/file_builtins.h"

#include <filesystem>
#include <system_error>

std::string fullFilePath(const std::string& directory, const std::string& name) {
    std::filesystem::path path(name);
    if (isRelativePath(name)) {
        std::error_code error;
        // The error_code overload gives an empty path on failure instead of throwing.
        const std::string base =
            directory.empty() ? std::filesystem::current_path(error).string() : directory;
        path = joinFilePath(base, name);
    }
    // Works on the text only: "C:/a/../b" becomes "C:/b" whether or not the file exists, so both
    // spellings reach the cache as one path.
    return path.lexically_normal().string();
}

std::optional<std::string> formulaFilePath(const CharacterSheet* caller, const std::string& name) {
    const bool titled = caller && !(caller->flags & kSheetUntitled);
    std::string path = fullFilePath(titled ? getDirectoryPart(caller->path) : std::string(), name);
    if (!confineDocumentPath(path, std::string(), formulaFolders(caller)))
        return std::nullopt;
    return path;
}
