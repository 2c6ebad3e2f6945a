/*
 * Draws random items, each with a chance in proportion to its weight. One entry point starts from
 * a chain of records and goes down through the sublists it draws until it reaches a plain item;
 * the other draws once among the plain items on a list box's lines. Both gather weighted
 * candidates first and share the same draw, using the caller's random source.
 */
#include "items/random_pick.h"

#include "itemtree/item_list_box.h"
#include "sheet/item_find.h"
#include "sheet/item_record.h"

#include <vector>

namespace {

struct WeightedRecord {
    ItemRecord* record;
    uint32_t weight;
};

// Zero counts as weight 1. Callers must leave out negative values first, since the cast would turn
// them into huge weights.
uint32_t pickWeight(const ItemRecord& record) {
    const int weight = itemRand(record);
    return weight == 0 ? 1u : static_cast<uint32_t>(weight);
}

ItemRecord* pickWeighted(const std::vector<WeightedRecord>& candidates,
                         const RandomSource& random) {
    uint64_t total = 0;
    for (const WeightedRecord& candidate : candidates)
        total += candidate.weight;
    // Weights are at least 1, so this means there are no candidates; the remainder below needs a
    // total above zero.
    if (total == 0)
        return nullptr;
    const uint64_t drawn = random() % total;
    uint64_t sum = 0;
    for (const WeightedRecord& candidate : candidates) {
        sum += candidate.weight;
        // With weights 3, 1, 2 the total is 6: draws 0 to 2 take the first record, 3 the second, 4
        // and 5 the third.
        if (drawn < sum)
            return candidate.record;
    }
    return nullptr;
}

bool alreadyListed(const ItemRecord& record, ItemRecord* targetFirst) {
    return findItemByName(targetFirst, textOrEmpty(record.name), false) != nullptr;
}

std::vector<WeightedRecord> chainCandidates(ItemRecord* first, const ItemOfferTest& rules,
                                            bool unique, ItemRecord* targetFirst) {
    std::vector<WeightedRecord> candidates;
    const ItemRecord* previous = nullptr;
    // previous is the record just before in the chain, even if that one was skipped.
    for (ItemRecord* record = first; record; previous = record, record = record->next.get()) {
        if (itemRand(*record) < 0 || record->hasFlag2(kItem2See))
            continue;
        // Sublists are tested for being empty, never for being listed already; unique applies to
        // plain items only.
        if (record->isSublist() ? isEmptySublist(record)
                                : unique && targetFirst && alreadyListed(*record, targetFirst))
            continue;
        if (rules && !rules(*record, previous))
            continue;
        candidates.push_back({record, pickWeight(*record)});
    }
    return candidates;
}

} // namespace

bool isEmptySublist(const ItemRecord* record) {
    if (!record)
        return true;
    if (!record->isSublist())
        return false;
    // An explicit stack replaces recursion. A sublist holding nothing but empty sublists counts as
    // empty, and the first plain item found settles the answer.
    std::vector<const ItemRecord*> pending;
    if (record->firstChild)
        pending.push_back(record->firstChild.get());
    while (!pending.empty()) {
        const ItemRecord* child = pending.back();
        pending.pop_back();
        if (!child->isSublist())
            return false;
        if (child->next)
            pending.push_back(child->next.get());
        if (child->firstChild)
            pending.push_back(child->firstChild.get());
    }
    return true;
}

ItemRecord* selectRandomItem(ItemRecord* categoryFirst, ItemRecord* start,
                             const ItemOfferTest& rules, bool unique, ItemRecord* targetFirst,
                             const RandomSource& random) {
    ItemRecord* chain = start ? start : categoryFirst;
    while (chain) {
        ItemRecord* picked =
            pickWeighted(chainCandidates(chain, rules, unique, targetFirst), random);
        // A sublist whose records are all ruled out ends the search with null; no other branch is
        // tried.
        if (!picked || !picked->isSublist())
            return picked;
        chain = picked->firstChild.get();
    }
    return nullptr;
}

ItemRecord* pickRandomShownItem(const ItemListBox& listBox, const RandomSource& random) {
    std::vector<WeightedRecord> candidates;
    const int count = listBox.count();
    for (int line = 0; line < count; ++line) {
        ItemRecord* record = listBox.itemData(line);
        if (record && !record->isSublist() && itemRand(*record) >= 0)
            candidates.push_back({record, pickWeight(*record)});
    }
    return pickWeighted(candidates, random);
}
