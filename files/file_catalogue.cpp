/*
 * Keeps probed files in one list, with an index by kind and name and a set of entry addresses that
 * both point into it; files whose probe gave another kind are recorded apart. A rescan unmarks the
 * entries of one kind, walks the directory, keeps or probes the matching files, then drops what
 * stayed unmarked. List, index and set have to change together, so entries leave through remove or
 * clear.
 */
#include "files/file_catalogue.h"

#include "core/directory_names.h"
#include "core/file_paths.h"
#include "core/file_system.h"
#include "core/host.h"
#include "core/string_ids.h"
#include "files/file_kinds.h"
#include "files/file_type.h"

#include <new>

// The list goes last: the name used as key and the address both belong to the entry that the final
// erase destroys.
void FileTypeCatalogue::remove(EntryList::iterator entry) {
    byKind_[entry->kind].erase(entry->fileName);
    live_.erase(&*entry);
    entries_.erase(entry);
}

// A file recorded as kind 7 during a rescan for 2 is skipped by later rescans for 2, but not by
// one for 7, where it may become an entry.
bool FileTypeCatalogue::passedOverUnchanged(const DirectoryFile& file, int kind) {
    const auto found = passedOver_.find(file.name);
    if (found == passedOver_.end())
        return false;
    PassedOver& passed = found->second;
    // Marked whatever the answer, since the mark only says that the file still exists.
    passed.rescan = rescans_;
    return passed.kind != kind && passed.size == file.size && passed.lastWrite == file.modified;
}

void FileTypeCatalogue::rescan(const std::string& directory, std::string_view pattern, int kind) {
    ++rescans_;
    EntriesByName& known = byKind_[kind];
    for (auto& [name, entry] : known)
        entry->seen = false;
    std::vector<std::string> unrecognized;
    try {
        for (const DirectoryFile& file : fileSystem().listFiles(directory)) {
            // The record is consulted before the pattern, so that files outside this pattern are
            // marked too and keep their records at the end.
            if (passedOverUnchanged(file, kind) || !matchesFilePattern(file.name, pattern))
                continue;
            if (const auto found = known.find(file.name); found != known.end()) {
                if (found->second->lastWrite == file.modified) {
                    found->second->seen = true;
                    continue;
                }
                remove(found->second);
            }
            std::string gameSystem;
            std::optional<FileInfo> info;
            const int probed =
                probeFileType(joinFilePath(directory, file.name), &gameSystem, &info);
            if (probed != kind) {
                if (probed == kFileUnrecognized)
                    unrecognized.push_back(file.name);
                passedOver_[file.name] = {probed, file.size, file.modified, rescans_};
                continue;
            }
            passedOver_.erase(file.name);
            CatalogueEntry& entry = entries_.emplace_front();
            entry.kind = kind;
            entry.info = info ? std::move(*info) : FileInfo();
            entry.info.gameSystem = gameSystem;
            entry.fileName = file.name;
            entry.lastWrite = file.modified;
            entry.seen = true;
            // List nodes do not move, so this iterator and the address below hold until the entry
            // is removed.
            known.emplace(entry.fileName, entries_.begin());
            live_.insert(&entry);
        }
    } catch (const std::bad_alloc&) {
        // Returning skips the sweep, which would take files not reached yet for gone.
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return;
    }
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        const auto next = std::next(entry);
        if (entry->kind == kind && !entry->seen)
            remove(entry);
        entry = next;
    }
    std::erase_if(passedOver_,
                  [&](const auto& passed) { return passed.second.rescan != rescans_; });
    reportUnrecognizedFiles(unrecognized);
}

std::vector<const CatalogueEntry*>
FileTypeCatalogue::entriesOfKind(int kind, std::optional<std::string_view> gameSystem) const {
    // The pointers hold until a rescan of the kind or clear removes the entry.
    std::vector<const CatalogueEntry*> found;
    for (const CatalogueEntry& entry : entries_)
        if (entry.kind == kind &&
            (!gameSystem || equalTextNoCase(entry.info.gameSystem, *gameSystem)))
            found.push_back(&entry);
    return found;
}

// The address is looked up as a bare value, so a pointer to a removed entry is not read through.
const CatalogueEntry* FileTypeCatalogue::liveEntry(const void* entry) const {
    return live_.contains(entry) ? static_cast<const CatalogueEntry*>(entry) : nullptr;
}

void FileTypeCatalogue::clear() {
    entries_.clear();
    byKind_.clear();
    live_.clear();
    passedOver_.clear();
}

FileTypeCatalogue& fileTypeCatalogue() {
    static FileTypeCatalogue catalogue;
    return catalogue;
}

void freeFileTypeCatalogue() {
    fileTypeCatalogue().clear();
}
