/*
 * A hash table with open addressing: find and add both ask slotOf, which steps from the hash's own
 * slot to the folder of that name or to the first free slot. Growing before an insertion keeps a
 * slot free, without which that walk would never end for an absent name.
 */
#include "mds/mds_folder_index.h"

#include "core/text_compare.h"
#include "mds/mds_nodes.h"

#include <algorithm>

MdsFolderNode* MdsFolderIndex::find(std::string_view name) const {
    if (slots_.empty())
        return nullptr;
    return slots_[slotOf(name, hashTextNoCase(name))].folder;
}

void MdsFolderIndex::add(MdsFolderNode& folder) {
    // At most three quarters full, so that probes stay short.
    if (4 * (count_ + 1) > 3 * slots_.size())
        grow();
    const std::size_t hash = hashTextNoCase(folder.name);
    Slot& slot = slots_[slotOf(folder.name, hash)];
    if (slot.folder)
        return;
    slot = {&folder, hash};
    ++count_;
}

std::size_t MdsFolderIndex::slotOf(std::string_view name, std::size_t hash) const {
    // Masking replaces a division because the size is a power of two: 16, then doubled.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (!slot.folder || (slot.hash == hash && equalTextNoCase(slot.folder->name, name)))
            return at;
    }
}

void MdsFolderIndex::grow() {
    std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.folder)
            continue;
        std::size_t at = slot.hash & mask;
        while (slots_[at].folder)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}
