#pragma once
// The folders a macro data sheet read has met, by the folder that holds them
// (none for the categories) and their name without case. One open-addressed
// table for the whole read, so that a file of many folders is read in linear
// time without a heap block per folder.

#include "datasheets/mds_nodes.h"

#include <cstddef>
#include <string_view>
#include <vector>

class MdsFolderTable {
  public:
    // The folder of that name in the holder; null when none was added.
    MdsFolderNode* find(const MdsFolderNode* holder, std::string_view name) const;
    // Adds the folder under its own name, which must stay put while the
    // table is in use; a name already there keeps its first folder.
    void add(const MdsFolderNode* holder, MdsFolderNode& folder);
    // Whether the holder's folders were added; marks them as added.
    bool markIndexed(const MdsFolderNode* holder);

  private:
    struct Slot {
        const MdsFolderNode* holder = nullptr;
        MdsFolderNode* folder = nullptr; // none: the holder's indexed mark
        std::size_t hash = 0;
        bool used = false;
    };
    // The slot of the folder (or with mark, of the holder's mark), or the
    // free slot where it would go.
    std::size_t slotOf(const MdsFolderNode* holder, bool mark, std::string_view name,
                       std::size_t hash) const;
    void insert(const Slot& slot);
    void grow();

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};
