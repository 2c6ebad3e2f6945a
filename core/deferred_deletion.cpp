/*
 * Keeps a list of files to delete later, both on disk, where it outlives the run, and as a set in
 * memory that says which listed entries this run may delete. The set is filled from the list at
 * construction and by each successful scheduling; deletion reads the file again and skips whatever
 * the set lacks. The program-wide functions do nothing until the list has been initialized.
 */
#include "core/deferred_deletion.h"

#include "core/file_paths.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kListName = "LumDeleteFileList.txt";
constexpr std::size_t kMaxListedPath = 259;

std::vector<std::string> readList(const std::string& listPath) {
    std::vector<std::string> entries;
    // A list that does not exist reads as no entries. Binary mode leaves line ends as they are, so
    // a "\r" is taken off by hand.
    std::ifstream list(listPath, std::ios::binary);
    std::string line;
    while (std::getline(list, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A longer line was not written by us; cutting it would name another file.
        if (!line.empty() && line.size() <= kMaxListedPath)
            entries.push_back(line);
    }
    return entries;
}

} // namespace

// listPath_ is built from the member, not the parameter, which has been moved from by then; this
// relies on temporaryDirectory_ being declared first.
DeferredDeletionList::DeferredDeletionList(std::string temporaryDirectory)
    : temporaryDirectory_(std::move(temporaryDirectory)),
      listPath_(joinFilePath(temporaryDirectory_, kListName)) {
    for (const std::string& entry : readList(listPath_))
        if (isInsideTemporaryDirectory(entry))
            trusted_.insert(entry);
}

// Works on the text alone, without asking the disk. With "/t/x" as the directory, "/t/x/../y"
// normalizes to "/t/y", whose relative form "../y" is refused; the directory itself gives "." and
// is refused too, as is the list file.
bool DeferredDeletionList::isInsideTemporaryDirectory(const std::string& path) const {
    const fs::path entry = fs::path(path).lexically_normal();
    if (!entry.is_absolute() || entry == fs::path(listPath_).lexically_normal())
        return false;
    const fs::path relative =
        entry.lexically_relative(fs::path(temporaryDirectory_).lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

bool DeferredDeletionList::schedule(const std::string& path) {
    if (path.size() > kMaxListedPath || !isInsideTemporaryDirectory(path))
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> list(std::fopen(listPath_.c_str(), "a"),
                                                         std::fclose);
    if (!list || std::fprintf(list.get(), "%s\n", path.c_str()) < 0)
        return false;
    trusted_.insert(path);
    return true;
}

void DeferredDeletionList::deleteAll() {
    std::error_code error;
    if (!fs::exists(listPath_, error))
        return;
    bool incomplete = false;
    for (const std::string& entry : readList(listPath_)) {
        if (!trusted_.contains(entry) || !isInsideTemporaryDirectory(entry))
            continue;
        // Looks at a link itself rather than its target, so a link to a directory is removed as a
        // link and a dangling one still counts as existing.
        const fs::file_status status = fs::symlink_status(entry, error);
        if (!fs::exists(status) || fs::is_directory(status))
            continue;
        // remove also returns false for a file already gone, but without an error; just a real
        // failure keeps the list for another attempt.
        if (!fs::remove(entry, error) && error)
            incomplete = true;
    }
    if (!incomplete) {
        fs::remove(listPath_, error);
        trusted_.clear();
        // The directory too, unless something else is kept there.
        if (fs::is_empty(temporaryDirectory_, error) && !error)
            fs::remove(temporaryDirectory_, error);
    }
}

namespace {

// Empty until initDeferredDeletion fills it; initializing again replaces the list and reads the
// waiting entries anew.
std::optional<DeferredDeletionList>& programList() {
    static std::optional<DeferredDeletionList> list;
    return list;
}

} // namespace

void initDeferredDeletion(const std::string& sourceDirectory) {
    programList().emplace(temporaryDirectoryPath(sourceDirectory));
}

void scheduleFileDeletion(const std::string& path) {
    if (programList())
        programList()->schedule(path);
}

void deleteScheduledFiles() {
    if (programList())
        programList()->deleteAll();
}
