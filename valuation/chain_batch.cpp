#include "valuation/chain_batch.h"

#include "itemtree/item_tree_walk.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// What waits to be done to one chain while a batch is open.
struct PendingChain {
    bool hinted = false;
    ItemRecord* hint = nullptr; // before where the last record left; null: the head
    // The indexes, as numbered before the batch, of the records that left,
    // in order.
    std::vector<int32_t> left;
    bool joined = false; // a record joined: the indexes are no longer those
};

int batchDepth = 0;
// By the slot that heads the chain: a list's first item or a sublist's first
// child. A sublist leaving takes the entries of the chains inside it along,
// so that no entry outlives its sublist.
std::unordered_map<std::unique_ptr<ItemRecord>*, PendingChain> pendingChains;

void renumberFrom(ItemRecord* record, int32_t index) {
    for (; record; record = record->next.get())
        record->index = index++;
}

void settleChain(std::unique_ptr<ItemRecord>& head, PendingChain& pending) {
    if (pending.joined || !pending.left.empty())
        renumberFrom(head.get(), 0);
    pending.left.clear();
    pending.joined = false;
}

// The chains inside a sublist that leaves its list are numbered now: the
// sublist may be freed before the batch ends.
void settleChainsInside(ItemRecord& sublist) {
    walkItemTree(
        &sublist,
        [](ItemRecord& record) {
            if (!record.isSublist())
                return WalkStep::kSkipChildren;
            const auto found = pendingChains.find(&record.firstChild);
            if (found != pendingChains.end()) {
                settleChain(record.firstChild, found->second);
                pendingChains.erase(found);
            }
            return WalkStep::kOn;
        },
        false);
}

std::unique_ptr<ItemRecord>* chainHead(const ItemRecord& record) {
    if (record.parent)
        return &record.parent->firstChild;
    return record.list ? &record.list->firstItem : nullptr;
}

ChainPlace searchFrom(std::unique_ptr<ItemRecord>* slot, ItemRecord* previous,
                      const ItemRecord& item) {
    while (*slot && slot->get() != &item) {
        previous = slot->get();
        slot = &previous->next;
    }
    return *slot ? ChainPlace{slot, previous} : ChainPlace{};
}

} // namespace

BatchedChainChanges::BatchedChainChanges() {
    ++batchDepth;
}

BatchedChainChanges::~BatchedChainChanges() {
    if (--batchDepth > 0)
        return;
    for (auto& [head, pending] : pendingChains)
        settleChain(*head, pending);
    pendingChains.clear();
}

bool chainChangesBatched() {
    return batchDepth > 0;
}

ChainPlace findInChain(std::unique_ptr<ItemRecord>& head, const ItemRecord& item) {
    if (batchDepth > 0) {
        const auto found = pendingChains.find(&head);
        if (found != pendingChains.end() && found->second.hinted) {
            ItemRecord* hint = found->second.hint;
            const ChainPlace place = searchFrom(hint ? &hint->next : &head, hint, item);
            if (place.slot)
                return place;
        }
    }
    return searchFrom(&head, nullptr, item);
}

void chainRecordLeft(std::unique_ptr<ItemRecord>& head, const ChainPlace& place, ItemRecord& left) {
    if (batchDepth == 0) {
        renumberFrom(place.slot->get(), left.index);
        return;
    }
    PendingChain& pending = pendingChains[&head];
    pending.hinted = true;
    pending.hint = place.previous;
    if (!pending.joined)
        pending.left.insert(std::upper_bound(pending.left.begin(), pending.left.end(), left.index),
                            left.index);
    if (left.isSublist())
        settleChainsInside(left);
}

void chainRecordJoined(std::unique_ptr<ItemRecord>& head, ItemRecord* previous,
                       ItemRecord& joined) {
    if (batchDepth == 0) {
        renumberFrom(&joined, previous ? previous->index + 1 : 0);
        return;
    }
    PendingChain& pending = pendingChains[&head];
    pending.joined = true;
    pending.left.clear();
}

void chainNumbered(std::unique_ptr<ItemRecord>& head) {
    if (!pendingChains.empty())
        pendingChains.erase(&head);
}

int chainIndex(const ItemRecord& record) {
    std::unique_ptr<ItemRecord>* head = batchDepth > 0 ? chainHead(record) : nullptr;
    const auto found = head ? pendingChains.find(head) : pendingChains.end();
    if (found == pendingChains.end())
        return record.index;
    PendingChain& pending = found->second;
    if (pending.joined)
        settleChain(*head, pending);
    const auto before = std::lower_bound(pending.left.begin(), pending.left.end(), record.index);
    return record.index - static_cast<int>(before - pending.left.begin());
}
