#pragma once
// Walking the items of a chain depth first: sublists are entered where they
// stand and are not themselves visited. The walk keeps its own stack, so
// neither the depth of the sublists nor the length of the chain costs call
// stack.

#include "itemtree/item_tree_walk.h"

// Calls visit(item) for every item of the walk of the chain.
template <typename Visit>
void forEachWalkItem(ItemRecord* first, Visit&& visit) {
    walkItemTree(first, [&](ItemRecord& record) {
        if (!record.isSublist())
            visit(record);
        return WalkStep::kOn;
    });
}

// The n-th item (from 1) of the walk; none when n is below 1 or the walk is
// shorter.
ItemRecord* nthItem(ItemRecord* first, int n);
