#include "items/search_walk.h"

#include "sheet/item_record.h"

namespace {

// Where the walk goes on after the last record of the chain that holds at.
ItemRecord* afterChain(const ItemRecord& at, ItemRecord* listFirst, bool currentListOnly) {
    if (currentListOnly)
        return at.parent ? at.parent->firstChild.get() : listFirst;
    for (const ItemRecord* up = at.parent; up; up = up->parent) {
        if (up->next)
            return up->next.get();
    }
    return listFirst;
}

ItemRecord* afterRecord(const ItemRecord& at, ItemRecord* listFirst, bool currentListOnly) {
    return at.next ? at.next.get() : afterChain(at, listFirst, currentListOnly);
}

} // namespace

ItemRecord* nextSearchItem(ItemRecord* from, ItemRecord* listFirst, const ItemRecord* start,
                           bool currentListOnly) {
    if (!from)
        return nullptr;
    ItemRecord* candidate =
        from->isSublist() ? from : afterRecord(*from, listFirst, currentListOnly);
    // The walk is a cycle through the tree: meeting its first sublist again
    // means that no item lies on it.
    const ItemRecord* firstSublist = nullptr;
    while (candidate && candidate != start && candidate->isSublist()) {
        if (candidate == firstSublist)
            return nullptr;
        if (!firstSublist)
            firstSublist = candidate;
        candidate = !currentListOnly && candidate->firstChild
                        ? candidate->firstChild.get()
                        : afterRecord(*candidate, listFirst, currentListOnly);
    }
    return candidate == start ? nullptr : candidate;
}
