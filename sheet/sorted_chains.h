#pragma once
// What the last sort of a master item list left in order: each chain's
// records in chain order, the top level under null and a folder's children
// under the folder. A data sheet's load only appends to chains, so the next
// sort finds what was added after the last record kept here and places just
// that beside its neighbours. Whatever else changes a chain forgets the whole
// record (DataSheetCategory::sorted).

#include <unordered_map>
#include <vector>

struct ItemRecord;

struct SortedChain {
    int mode = 0;                     // the catalogue sort mode the chain is in
    std::vector<ItemRecord*> records; // not owned; the chain owns them
};

struct SortedChains {
    bool droppedDuplicates = false; // whether duplicates left when sorting
    std::unordered_map<ItemRecord*, SortedChain> chains;
    // Every folder of the category's own chain (whole lists too), in no
    // order: what a load merges a folder of the same name into.
    std::vector<ItemRecord*> topFolders;
};
