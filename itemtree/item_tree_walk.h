#pragma once
// Depth-first walks over item trees with a stack of their own, so that the
// nesting of sublists in a file cannot exhaust the call stack.

#include "core/memory_prefetch.h"
#include "sheet/item_record.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

enum class WalkStep {
    kOn,           // go on, into a sublist's children
    kSkipChildren, // go on past a sublist's children
    kStop,
};

// A walk waits for each record in turn, as only the one before tells where it
// is. Records read from a file sit one after another in their pool, mostly
// in walk order, so the memory a few records' lengths on is asked for while
// the walk waits: where the guess is wrong, the prefetch only costs a little
// bandwidth.
inline void prefetchLikelyFollower(const ItemRecord& record) {
    constexpr std::uintptr_t kRecordsOn = 16;
    // What a walk reads, the next link and the kind, lies in the first bytes
    // of a record, across a line end for some.
    constexpr std::size_t kWalkedBytes = 40;
    prefetchBytes(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(&record) +
                                                kRecordsOn * sizeof(ItemRecord)),
                  kWalkedBytes);
}

// Visits the records from first (with its siblings unless told otherwise),
// a sublist before its children. A visit may also take the record before
// the visited one in its chain (null for the first of a chain). False when
// a visit stopped the walk.
template <typename Visit>
bool walkItemTree(ItemRecord* first, Visit visit, bool withSiblings = true) {
    struct Resume {
        ItemRecord* record;   // the next sibling of an open level
        ItemRecord* previous; // the record before it
    };
    std::vector<Resume> pending;
    ItemRecord* record = first;
    ItemRecord* previous = nullptr;
    while (record != nullptr) {
        WalkStep step;
        if constexpr (std::is_invocable_v<Visit&, ItemRecord&, ItemRecord*>)
            step = visit(*record, previous);
        else
            step = visit(*record);
        if (step == WalkStep::kStop)
            return false;
        ItemRecord* sibling = (record == first && !withSiblings) ? nullptr : record->next.get();
        if (step == WalkStep::kOn && record->isSublist() && record->firstChild) {
            pending.push_back({sibling, record});
            record = record->firstChild.get();
            previous = nullptr;
            continue;
        }
        previous = record;
        record = sibling;
        while (record == nullptr && !pending.empty()) {
            record = pending.back().record;
            previous = pending.back().previous;
            pending.pop_back();
        }
    }
    return true;
}
