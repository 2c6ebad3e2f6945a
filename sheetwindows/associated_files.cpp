/*
 * Turns the file names a sheet holds into full paths and back, shortens paths for display, reads
 * group files and edits the list of names. Resolving and storing both depend on whether the sheet
 * is untitled, since only a titled sheet has a folder to be relative to. AssociatedFilesEdit works
 * on a copy of the names, and the sheet changes only when applyTo is called after a real edit.
 */
#include "sheetwindows/associated_files.h"

#include "core/confined_paths.h"
#include "core/file_paths.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

constexpr std::size_t kMaxGroupFileLine = 259;

std::size_t lastSeparator(std::string_view text) {
    return text.find_last_of("\\/");
}

} // namespace

std::optional<std::string> resolveAssociatedFilePath(const CharacterSheet& sheet,
                                                     const std::string& stored,
                                                     const std::string& currentFolder) {
    const std::string folder =
        (sheet.flags & kSheetUntitled) ? currentFolder : getDirectoryPart(sheet.path);
    return localDocumentPath(stored, folder);
}

std::string makeStoredFileName(const CharacterSheet& sheet, const std::string& path) {
    if (sheet.flags & kSheetUntitled)
        return path;
    // Folders are compared without regard to case. For a sheet in C:\Sheets, a file
    // C:\SHEETS\a.chr is stored as a.chr.
    if (equalTextNoCase(getDirectoryPart(path), getDirectoryPart(sheet.path)))
        return std::string(fileNamePart(path));
    return path;
}

std::string shortenPathToWidth(std::string_view path, int width,
                               const std::function<int(std::string_view)>& measure) {
    std::string text(path);
    const std::size_t nameStart = lastSeparator(path);
    if (nameStart == std::string_view::npos)
        return text;
    const std::string_view name = path.substr(nameStart + 1);
    std::string_view folders = path.substr(0, nameStart);
    // Each round drops one more folder from the end and rebuilds the text, so it holds only one
    // run of dots. C:\A\B\f.chr becomes C:\A\...\f.chr, then C:\...\f.chr, and there it stops,
    // because C: has no separator left.
    while (measure(text) > width) {
        const std::size_t cut = lastSeparator(folders);
        if (cut == std::string_view::npos || cut == 0)
            break;
        folders = folders.substr(0, cut);
        text = std::string(folders) + "\\...\\" + std::string(name);
    }
    return text;
}

bool namesGroupFile(std::string_view path) {
    const auto endsWith = [path](std::string_view suffix) {
        // The length test comes first; for a shorter path the subtraction would wrap around.
        return path.size() >= suffix.size() &&
               equalTextNoCase(path.substr(path.size() - suffix.size()), suffix);
    };
    return endsWith(".clist") || endsWith(".group");
}

CharacterListFiles readCharacterListFile(const std::string& path) {
    CharacterListFiles contents;
    std::ifstream file(path);
    if (!file)
        return contents;
    contents.opened = true;
    const std::string folder = getDirectoryPart(path);
    for (std::string line; std::getline(file, line);) {
        line.resize(std::min(line.size(), kMaxGroupFileLine));
        // Tested before trimming, so a question mark after leading blanks is taken as part of a
        // name.
        if (line.starts_with('?'))
            continue;
        const std::string name = trimWhiteSpace(line);
        if (name.empty())
            continue;
        const std::string full = isRelativePath(name) ? joinFilePath(folder, name) : name;
        std::error_code error;
        // With the error code, a failed lookup does not throw but counts as missing, as a folder
        // does.
        if (std::filesystem::is_regular_file(full, error))
            contents.paths.push_back(full);
        else
            contents.missing = true;
    }
    return contents;
}

AssociatedFilesEdit::AssociatedFilesEdit(const CharacterSheet& sheet)
    : names_(sheet.associatedFiles.value_or(std::vector<std::string>{})) {}

bool AssociatedFilesEdit::add(const std::string& name) {
    // The comparison is exact, so names that differ only in case are both kept.
    if (name.empty() || std::find(names_.begin(), names_.end(), name) != names_.end())
        return false;
    names_.push_back(name);
    changed_ = true;
    return true;
}

void AssociatedFilesEdit::remove(std::size_t index) {
    if (index >= names_.size())
        return;
    names_.erase(names_.begin() + static_cast<std::ptrdiff_t>(index));
    changed_ = true;
}

AssociatedFilesEdit::Change AssociatedFilesEdit::change(std::size_t index,
                                                        const std::string& name) {
    // The unchanged name is sorted out first; the search below would find it at its own index and
    // report a duplicate.
    if (index >= names_.size() || name.empty() || names_[index] == name)
        return Change::same;
    if (std::find(names_.begin(), names_.end(), name) != names_.end())
        return Change::alreadyPresent;
    names_[index] = name;
    changed_ = true;
    return Change::changed;
}

void AssociatedFilesEdit::applyTo(CharacterSheet& sheet) const {
    if (!changed_)
        return;
    // Removing the last name leaves an empty list in the sheet, not an absent one.
    sheet.associatedFiles = names_;
    markSheetModified(&sheet, 1);
}
