#include "files/sheet_file_set.h"

#include "core/confined_paths.h"
#include "core/file_paths.h"
#include "core/file_system.h"
#include "core/host.h"
#include "core/text_trim.h"
#include "files/file_kinds.h"
#include "files/file_type.h"
#include "files/sheet_header.h"
#include "sheet/character_sheet.h"
#include "sheetfile/sheet_cache_paths.h"
#include "valuation/sheet_release.h"

#include <cstdio>
#include <filesystem>

namespace {

// Lines of a character list file are read in pieces of this many
// characters, as the file names paths of at most this length.
constexpr int kListFileLine = 260;

// The full path of a name in a file that others may have written (a sheet's
// associated files, the lines of a list file), relative to the directory
// (the current one when empty). None for a network or device path: opening
// one would connect out or block.
std::optional<std::string> localSheetPath(const std::string& directory, const std::string& name) {
    std::string path = fullFilePath(directory, name);
    std::error_code error;
    const std::string base =
        directory.empty() ? std::filesystem::current_path(error).string() : directory;
    // Anywhere on a local drive, but nowhere else.
    if (!confineDocumentPath(name, base, {std::filesystem::path(path).root_path().string()}))
        return std::nullopt;
    return path;
}

} // namespace

std::vector<std::string> associatedSheetPaths(const CharacterSheet& sheet) {
    std::vector<std::string> paths;
    if (!sheet.associatedFiles)
        return paths;
    const std::string directory = getDirectoryPart(sheet.path);
    for (const std::string& name : *sheet.associatedFiles)
        if (std::optional<std::string> path = localSheetPath(directory, name))
            paths.push_back(std::move(*path));
    return paths;
}

bool isCharacterSheetFile(const std::string& path) {
    return probeFileType(path) == kFileCharacterSheet;
}

void SheetFileSet::attachLines(std::unique_ptr<SheetFileLines> lines) {
    detachLines();
    lines_ = std::move(lines);
    gameSystem_.clear();
}

void SheetFileSet::detachLines() {
    if (!lines_)
        return;
    for (int index = lines_->lineCount() - 1; index >= 0; --index)
        removeSheetFile(index);
    lines_.reset();
    // Whatever the lines no longer told (a list box already destroyed).
    paths_.clear();
}

// Enters the path with its game system; the files it names as associated
// wait in pending. False when it cannot be read.
bool SheetFileSet::enterSheetFile(const std::string& path, bool associatedFiles,
                                  std::vector<PendingSheet>& pending) {
    std::string gameSystem;
    std::vector<std::string> associated;
    if (associatedFiles) {
        std::unique_ptr<CharacterSheet> sheet = openSheetHeader(path);
        if (!sheet)
            return false;
        gameSystem = sheet->gameSystemName;
        associated = associatedSheetPaths(*sheet);
        freeCharacterSheetData(*sheet);
    } else {
        identifyFileType(path, &gameSystem);
    }
    paths_.insert(path);
    if (paths_.size() == 1)
        gameSystem_ = gameSystem;
    else if (!equalTextNoCase(gameSystem, gameSystem_))
        gameSystem_.clear();
    pending.push_back({path, std::move(associated)});
    return true;
}

int SheetFileSet::addSheetFile(const std::string& path, bool associatedFiles) {
    if (!lines_)
        return -1;
    if (paths_.contains(path))
        return -2;
    // Associated files come before the file that names them. A list kept
    // here instead of recursion: how far the chain goes is up to the files.
    std::vector<PendingSheet> pending;
    if (!enterSheetFile(path, associatedFiles, pending))
        return -1;
    int index = -1;
    while (!pending.empty()) {
        PendingSheet& sheet = pending.back();
        if (sheet.next < sheet.associated.size()) {
            const std::string next = sheet.associated[sheet.next++];
            // A companion that cannot join (a damaged sheet, after its
            // message) leaves the sheet that names it in the set.
            if (!paths_.contains(next) && isCharacterSheetFile(next))
                enterSheetFile(next, true, pending);
            continue;
        }
        index = lines_->addLine(std::string(fileNamePart(sheet.path)), sheet.path);
        pending.pop_back();
    }
    return index;
}

void SheetFileSet::removeSheetFile(int index) {
    if (!lines_)
        return;
    if (std::optional<std::string> path = lines_->linePath(index)) {
        paths_.erase(*path);
        lines_->removeLine(index);
    }
}

void SheetFileSet::removeSelectedSheetFile() {
    removeSheetFile(getSelectedSheetFile());
}

int SheetFileSet::getSheetFileCount() const {
    return lines_ ? lines_->lineCount() : -1;
}

int SheetFileSet::getSelectedSheetFile() const {
    return lines_ ? lines_->selectedLine() : -1;
}

std::optional<std::string> SheetFileSet::getSheetFilePath(int index) const {
    return lines_ ? lines_->linePath(index) : std::nullopt;
}

void SheetFileSet::readCharacterListFile(const void* owner, const std::string& path,
                                         bool associatedFiles) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"),
                                                         std::fclose);
    if (!file) {
        showMessageCaption(owner, "Cannot Open File", kMessageExclamation,
                           "The character list file cannot be opened: %s.", path.c_str());
        return;
    }
    bool missing = false;
    char line[kListFileLine];
    while (std::fgets(line, sizeof line, file.get())) {
        if (line[0] == '?')
            continue;
        const std::string name = trimWhiteSpace(line);
        if (name.empty())
            continue;
        const std::optional<std::string> sheetPath = localSheetPath(std::string(), name);
        if (!sheetPath || !fileSystem().exists(*sheetPath)) {
            missing = true;
            continue;
        }
        if (addSheetFile(*sheetPath, associatedFiles) == -1) {
            showMessageCaption(owner, "Error", kMessageExclamation,
                               "Unable to add file %s to list.", sheetPath->c_str());
            break;
        }
    }
    if (missing)
        showMessageCaption(owner, "Files Not Found", kMessageExclamation,
                           "One or more of the files referenced in %s cannot be found.",
                           path.c_str());
}

ChosenFiles splitChosenFiles(const std::string& names) {
    ChosenFiles chosen;
    const std::string first = names.c_str();
    std::size_t at = first.size() + 1;
    if (at >= names.size() || names[at] == '\0') {
        if (!first.empty())
            chosen.paths.push_back(first);
        return chosen;
    }
    chosen.directory = first;
    while (at < names.size() && names[at] != '\0') {
        const std::string name = names.c_str() + at;
        chosen.paths.push_back(joinFilePath(first, name));
        at += name.size() + 1;
    }
    return chosen;
}
