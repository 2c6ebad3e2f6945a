/*
 * Finds an item by its place in the depth-first walk, counting down and stopping at it.
 */
#include "itemtree/item_walk.h"

ItemRecord* nthItem(ItemRecord* first, int n) {
    ItemRecord* found = nullptr;
    if (n < 1)
        return found;
    walkItemTree(first, [&](ItemRecord& record) {
        if (record.isSublist() || --n > 0)
            return WalkStep::kOn;
        found = &record;
        return WalkStep::kStop;
    });
    return found;
}
