#include "items/item_walk.h"

#include "sheet/item_record.h"

namespace {

// The record after record in a depth-first walk that ends where the chain
// of first ends: into a sublist's children, else to the next sibling, else
// up to the first ancestor inside the chain that has one.
ItemRecord* nextRecord(const ItemRecord* first, ItemRecord* record) {
    if (record->isSublist() && record->firstChild)
        return record->firstChild.get();
    const ItemRecord* top = first ? first->parent : nullptr;
    while (record && record != top) {
        if (record->next)
            return record->next.get();
        record = record->parent;
    }
    return nullptr;
}

ItemRecord* skipSublists(const ItemRecord* first, ItemRecord* record) {
    while (record && record->isSublist())
        record = nextRecord(first, record);
    return record;
}

} // namespace

ItemRecord* firstWalkItem(ItemRecord* first) {
    return first ? skipSublists(first, first) : nullptr;
}

ItemRecord* nextWalkItem(const ItemRecord* first, ItemRecord* item) {
    return skipSublists(first, nextRecord(first, item));
}

ItemRecord* nthItem(ItemRecord* first, int n) {
    if (n < 1)
        return nullptr;
    ItemRecord* item = firstWalkItem(first);
    for (int i = 1; item && i < n; ++i)
        item = nextWalkItem(first, item);
    return item;
}
