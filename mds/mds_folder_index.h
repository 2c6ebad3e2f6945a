#pragma once
// Folders of a macro data sheet by name, without regard to case, keyed by
// the folders' own names (which stay put while an index is in use), so that
// indexing copies no text. Each name's hash lies beside its folder in one
// array: a look-up among tens of thousands of folders reads one place rather
// than a chain of scattered nodes.

#include <cstddef>
#include <string_view>
#include <vector>

class MdsFolderNode;

class MdsFolderIndex {
  public:
    // The folder of that name; none when there is none.
    MdsFolderNode* find(std::string_view name) const;
    // Adds the folder unless one of its name is there already.
    void add(MdsFolderNode& folder);

  private:
    struct Slot {
        MdsFolderNode* folder = nullptr;
        std::size_t hash = 0;
    };
    // The slot of the folder of that name, or the free slot it would take.
    std::size_t slotOf(std::string_view name, std::size_t hash) const;
    void grow();

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};
