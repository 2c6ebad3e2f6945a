#include "rules/list_name_index.h"

#include "itemtree/item_tree_walk.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <algorithm>

namespace {

// The last record of the record's tree in walk order: itself, or the last
// record inside its last child.
const ItemRecord& lastInWalkOrder(const ItemRecord& record) {
    const ItemRecord* last = &record;
    while (last->isSublist() && last->firstChild) {
        last = last->firstChild.get();
        while (last->next)
            last = last->next.get();
    }
    return *last;
}

} // namespace

ListNameIndex::ListNameIndex(SheetListRecord& list) {
    index(list.firstItem.get(), true, Place{}, true);
}

void ListNameIndex::insert(Entries& entries, Entry entry) {
    const auto at =
        std::upper_bound(entries.begin(), entries.end(), entry.place,
                         [](const Place& place, const Entry& each) { return place < each.place; });
    entries.insert(at, entry);
}

// Numbered records take ordinals in walk order from place; added ones take
// place's ordinal and a step after every record added before them.
void ListNameIndex::index(ItemRecord* first, bool withSiblings, Place place, bool numbered) {
    walkItemTree(
        first,
        [&](ItemRecord& record) {
            if (numbered)
                ++place.ordinal;
            else
                place.added = ++added_;
            places_[&record] = place;
            if (namesIndexed_)
                insert(byName_[textOrEmpty(record.name)], {place, &record});
            return WalkStep::kOn;
        },
        withSiblings);
    // findItemByNameOrSource matches a sublist added as a whole like an item
    // and does not look inside it.
    walkItemTree(
        first,
        [&](ItemRecord& record) {
            const bool likeItem = !record.isSublist() || record.hasFlag2(kItem2AddWholeList);
            if (!likeItem)
                return WalkStep::kOn;
            const Entry entry{places_[&record], &record};
            if (record.extras().sourceName)
                insert(byNameOrSource_[*record.extras().sourceName], entry);
            // A record whose source name is its name is found once.
            if (record.name && !(record.extras().sourceName &&
                                 equalTextNoCase(*record.extras().sourceName, *record.name)))
                insert(byNameOrSource_[*record.name], entry);
            return record.isSublist() ? WalkStep::kSkipChildren : WalkStep::kOn;
        },
        withSiblings);
}

ItemRecord* ListNameIndex::itemByNameOrSource(const std::string& name) const {
    const auto found = byNameOrSource_.find(name);
    return found == byNameOrSource_.end() ? nullptr : found->second.front().record;
}

void ListNameIndex::indexNames() const {
    namesIndexed_ = true;
    for (const auto& [record, place] : places_)
        byName_[textOrEmpty(record->name)].push_back({place, const_cast<ItemRecord*>(record)});
    const auto byPlace = [](const Entry& a, const Entry& b) { return a.place < b.place; };
    for (auto& [name, entries] : byName_)
        std::sort(entries.begin(), entries.end(), byPlace);
}

std::vector<ItemRecord*> ListNameIndex::recordsNamed(const std::string& name) const {
    if (!namesIndexed_)
        indexNames();
    std::vector<ItemRecord*> records;
    const auto found = byName_.find(name);
    if (found != byName_.end())
        for (const Entry& entry : found->second)
            records.push_back(entry.record);
    return records;
}

void ListNameIndex::recordLinkedAfter(ItemRecord& record, const ItemRecord* previous) {
    Place before{};
    if (previous) {
        const bool intoPrevious = previous->isSublist() && previous->hasFlag(kItemOpen) &&
                                  previous->firstChild.get() == &record;
        const auto found = places_.find(intoPrevious ? previous : &lastInWalkOrder(*previous));
        if (found != places_.end())
            before = found->second;
    }
    index(&record, false, before, false);
}
