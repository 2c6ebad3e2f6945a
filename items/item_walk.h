#pragma once
// Walking the items of a chain depth first: sublists are entered where they
// stand and are not themselves visited. The walk follows the parent links,
// so neither the depth of the sublists nor the length of the chain costs
// stack.

struct ItemRecord;

// The first item of the walk that starts at first; none when it holds none.
ItemRecord* firstWalkItem(ItemRecord* first);

// The item after item in the walk of the chain that first starts.
ItemRecord* nextWalkItem(const ItemRecord* first, ItemRecord* item);

// Calls visit(item) for every item of the walk of the chain.
template <typename Visit>
void forEachWalkItem(ItemRecord* first, Visit&& visit) {
    for (ItemRecord* item = firstWalkItem(first); item; item = nextWalkItem(first, item))
        visit(*item);
}

// The n-th item (from 1) of the walk; none when n is below 1 or the walk is
// shorter.
ItemRecord* nthItem(ItemRecord* first, int n);
