/*
 * Finds folders by holder and name in a table with linear probing. One slot array holds both the
 * folders and a mark for each holder whose folders were added. Entries are not removed one by one,
 * so a free slot reliably ends a search. The table grows before it is more than half full, which
 * guarantees such a slot.
 */
#include "datasheets/mds_folder_table.h"

#include "core/text_compare.h"

#include <cstdint>

namespace {

// Folders are aligned, so their addresses are mixed into every bit: the
// table takes its slot from the low bits.
std::size_t holderHash(const MdsFolderNode* holder) {
    auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(holder));
    bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9u;
    bits = (bits ^ (bits >> 27)) * 0x94d049bb133111ebu;
    return static_cast<std::size_t>(bits ^ (bits >> 31));
}

std::size_t entryHash(const MdsFolderNode* holder, std::string_view name) {
    return hashTextNoCase(name) ^ holderHash(holder);
}

// The indexed mark of a holder hashes apart from its folders' names.
std::size_t markHash(const MdsFolderNode* holder) {
    return holderHash(holder) ^ 0x5bd1e995u;
}

} // namespace

std::size_t MdsFolderTable::slotOf(const MdsFolderNode* holder, bool mark, std::string_view name,
                                   std::size_t hash) const {
    // The size is a power of two, so the mask replaces a division: in 16 slots hash 0x2F starts at
    // 15 and goes on at 0. The table must not be empty here, which the callers check first.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (!slot.used)
            return at;
        if (slot.hash != hash || slot.holder != holder)
            continue;
        // A slot without a folder is a mark, so marks and folders can't be confused even when
        // their hashes are equal.
        if (mark ? slot.folder == nullptr : slot.folder && equalTextNoCase(slot.folder->name, name))
            return at;
    }
}

MdsFolderNode* MdsFolderTable::find(const MdsFolderNode* holder, std::string_view name) const {
    if (slots_.empty())
        return nullptr;
    const Slot& slot = slots_[slotOf(holder, false, name, entryHash(holder, name))];
    return slot.used ? slot.folder : nullptr;
}

void MdsFolderTable::add(const MdsFolderNode* holder, MdsFolderNode& folder) {
    if (!find(holder, folder.name))
        insert({holder, &folder, entryHash(holder, folder.name), true});
}

// The first call for a holder gives false and sets the mark, telling the caller to add the
// folders; later calls give true.
bool MdsFolderTable::markIndexed(const MdsFolderNode* holder) {
    const std::size_t hash = markHash(holder);
    if (!slots_.empty() && slots_[slotOf(holder, true, {}, hash)].used)
        return true;
    insert({holder, nullptr, hash, true});
    return false;
}

void MdsFolderTable::insert(const Slot& slot) {
    // At most half full, so that a look-up meets a free slot soon.
    if (2 * (used_ + 1) > slots_.size())
        grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = slot.hash & mask;
    while (slots_[at].used)
        at = (at + 1) & mask;
    slots_[at] = slot;
    ++used_;
}

void MdsFolderTable::grow() {
    std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size());
    // After the swap old holds the former entries and slots_ the larger, empty array. The stored
    // hashes place them anew under the new mask, and used_ stays as it is.
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.used)
            continue;
        std::size_t at = slot.hash & mask;
        while (slots_[at].used)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}
