#pragma once
// The catalogue of files by kind: per file of the source directory that a
// list of one kind has offered, its kind and what its head told, probed
// again only when the file changes. Dialogs that let the user pick a
// template, script, print template or filter fill their lists from it.

#include "core/file_system.h"
#include "core/text_compare.h"
#include "files/file_info.h"

#include <chrono>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct CatalogueEntry {
    int kind = 0;
    FileInfo info;
    std::string fileName; // the bare name in the directory
    std::chrono::system_clock::time_point lastWrite;
    bool seen = false; // the latest rescan of its kind found the file
};

class FileTypeCatalogue {
  public:
    // Brings the entries of the kind up to date with the directory's files
    // that match the pattern: new and changed files are probed, and become
    // entries when the recogniser gives them that kind; entries whose file
    // is gone are dropped. Entries of other kinds stay as they are. A file
    // that gave no entry is probed again only when its size or time changes;
    // those found unreadable are named in one message per rescan, once.
    void rescan(const std::string& directory, std::string_view pattern, int kind);

    // The entries of the kind, newest first; with a game system only those
    // of that game system (without regard to case).
    std::vector<const CatalogueEntry*>
    entriesOfKind(int kind, std::optional<std::string_view> gameSystem) const;

    // The entry when the pointer is one of the catalogue's, else null.
    const CatalogueEntry* liveEntry(const void* entry) const;

    void clear();

  private:
    using EntryList = std::list<CatalogueEntry>;
    using EntriesByName =
        std::unordered_map<std::string, EntryList::iterator, TextNoCaseHash, TextNoCaseEqual>;

    // A file whose probe gave no entry of the kind probed for: the kind it
    // gave, and the size and time it had then.
    struct PassedOver {
        int kind = 0;
        std::uintmax_t size = 0;
        std::chrono::system_clock::time_point lastWrite;
        unsigned long rescan = 0; // the latest rescan that found the file
    };

    void remove(EntryList::iterator entry);
    // Whether the file gave no entry of this kind when last probed, and has
    // not changed since.
    bool passedOverUnchanged(const DirectoryFile& file, int kind);

    EntryList entries_; // newest first
    std::unordered_map<int, EntriesByName> byKind_;
    std::unordered_set<const void*> live_;
    std::unordered_map<std::string, PassedOver, TextNoCaseHash, TextNoCaseEqual> passedOver_;
    unsigned long rescans_ = 0;
};

// The program's catalogue.
FileTypeCatalogue& fileTypeCatalogue();

// Frees every entry (at exit).
void freeFileTypeCatalogue();
