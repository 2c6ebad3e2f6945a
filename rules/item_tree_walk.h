#pragma once
// Depth-first walks over item trees with a stack of their own, so that the
// nesting of sublists in a file cannot exhaust the call stack.

#include "sheet/item_record.h"

#include <vector>

enum class WalkStep {
    kOn,           // go on, into a sublist's children
    kSkipChildren, // go on past a sublist's children
    kStop,
};

// Visits the records from first (with its siblings unless told otherwise),
// a sublist before its children. False when a visit stopped the walk.
template <typename Visit>
bool walkItemTree(ItemRecord* first, Visit visit, bool withSiblings = true) {
    std::vector<ItemRecord*> pending; // the next sibling of each open level
    ItemRecord* record = first;
    while (record != nullptr) {
        const WalkStep step = visit(*record);
        if (step == WalkStep::kStop)
            return false;
        ItemRecord* sibling = (record == first && !withSiblings) ? nullptr : record->next.get();
        if (step == WalkStep::kOn && record->isSublist() && record->firstChild) {
            pending.push_back(sibling);
            record = record->firstChild.get();
            continue;
        }
        record = sibling;
        while (record == nullptr && !pending.empty()) {
            record = pending.back();
            pending.pop_back();
        }
    }
    return true;
}
