#include "rules/list_name_index.h"

#include "core/memory_prefetch.h"
#include "itemtree/item_tree_walk.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <algorithm>
#include <cstdint>

const ItemRecord& lastInWalkOrder(const ItemRecord& record) {
    const ItemRecord* last = &record;
    while (last->isSublist() && last->firstChild) {
        last = last->firstChild.get();
        while (last->next)
            last = last->next.get();
    }
    return *last;
}

namespace {

// A record whose names are read some steps on is asked of memory in two
// steps: the record, and once it is in the cache, the texts it points to.
void prefetchRecord(const ItemRecord& record) {
    prefetchBytes(&record, sizeof record);
}

void prefetchNameTexts(const ItemRecord& record) {
    if (record.name)
        prefetchBytes(&*record.name, sizeof(std::string));
    if (record.hasExtras())
        prefetchBytes(&record.extras().sourceName, sizeof(ItemText));
}

} // namespace

ListNameIndex::ListNameIndex(SheetListRecord& list) {
    walkItemTree(list.firstItem.get(), [&](ItemRecord& record) {
        prefetchLikelyFollower(record);
        numbered_.push_back(&record);
        return WalkStep::kOn;
    });
}

void ListNameIndex::indexNamesOrSource() {
    // The names are read in walk order with the records a few steps on asked
    // of memory meanwhile, and the table is sized once for a name per record
    // instead of growing and moving its entries along a long list.
    namesOrSourceIndexed_ = true;
    byNameOrSource_.reserve(numbered_.size());
    // A record takes little work here, so memory is asked far ahead.
    constexpr std::size_t kRecordAhead = 32;
    constexpr std::size_t kNamesAtOnce = 256;
    std::vector<std::pair<std::string_view, Entry>> names;
    names.reserve(kNamesAtOnce + 2);
    for (std::size_t at = 0; at < numbered_.size(); ++at) {
        if (at + kRecordAhead < numbered_.size())
            prefetchRecord(*numbered_[at + kRecordAhead]);
        if (at + kRecordAhead / 2 < numbered_.size())
            prefetchNameTexts(*numbered_[at + kRecordAhead / 2]);
        ItemRecord& record = *numbered_[at];
        const Entry entry{Place{static_cast<int64_t>(at) + 1, 0}, &record};
        forEachNameOrSource(record,
                            [&](const std::string& name) { names.emplace_back(name, entry); });
        if (names.size() >= kNamesAtOnce) {
            byNameOrSource_.tryEmplaceEach(names);
            names.clear();
        }
    }
    byNameOrSource_.tryEmplaceEach(names);
}

void ListNameIndex::insert(Entries& entries, Entry entry) {
    const auto at =
        std::upper_bound(entries.begin(), entries.end(), entry.place,
                         [](const Place& place, const Entry& each) { return place < each.place; });
    entries.insert(at, entry);
}

void ListNameIndex::indexFirst(const std::string& name, Entry entry) {
    const auto [first, added] = byNameOrSource_.tryEmplace(name, entry);
    if (!added && entry.place < first->place)
        *first = entry;
}

// Records come in walk order. findItemByNameOrSource matches a sublist added
// as a whole like an item and does not look inside it.
template <typename Use>
void ListNameIndex::forEachNameOrSource(const ItemRecord& record, Use use) {
    if (passingUntil_) {
        if (&record == passingUntil_)
            passingUntil_ = nullptr;
        return;
    }
    const bool likeItem = !record.isSublist() || record.hasFlag2(kItem2AddWholeList);
    if (!likeItem)
        return;
    const ItemText& sourceName = record.extras().sourceName;
    if (sourceName)
        use(*sourceName);
    // A record whose source name is its name is found once.
    if (record.name && !(sourceName && equalTextNoCase(*sourceName, *record.name)))
        use(*record.name);
    if (record.isSublist() && record.firstChild)
        passingUntil_ = &lastInWalkOrder(record);
}

void ListNameIndex::indexRecord(ItemRecord& record, Place place) {
    if (namesIndexed_)
        insert(byName_[textOrEmpty(record.name)], {place, &record});
    forEachNameOrSource(record, [&](const std::string& name) {
        indexFirst(name, Entry{place, &record});
    });
}

ListNameIndex::Place ListNameIndex::placeOf(const ItemRecord& record) {
    if (!added_.empty()) {
        if (&record == added_.back().first)
            return added_.back().second;
        if (&record == added_[lastRun_].first)
            return added_[lastRun_].second;
        if (!addedMapped_) {
            addedMapped_ = true;
            addedPlaces_.insert(added_.begin(), added_.end());
        }
        const auto added = addedPlaces_.find(&record);
        if (added != addedPlaces_.end())
            return added->second;
    }
    // A command adds its records after one place, so the first numbered
    // record asked for is looked for along the list; only a second one pays
    // for sorting the table by address.
    if (!numberedAsked_) {
        numberedAsked_ = true;
        const auto found = std::find(numbered_.begin(), numbered_.end(), &record);
        return found == numbered_.end() ? Place{} : Place{found - numbered_.begin() + 1, 0};
    }
    if (byAddress_.empty()) {
        byAddress_.reserve(numbered_.size());
        for (std::size_t at = 0; at < numbered_.size(); ++at)
            byAddress_.emplace_back(numbered_[at], static_cast<int64_t>(at) + 1);
        std::sort(byAddress_.begin(), byAddress_.end());
    }
    const auto found = std::lower_bound(byAddress_.begin(), byAddress_.end(),
                                        std::pair<const ItemRecord*, int64_t>(&record, 0));
    if (found != byAddress_.end() && found->first == &record)
        return Place{found->second, 0};
    return Place{};
}

ItemRecord* ListNameIndex::itemByNameOrSource(const std::string& name) {
    if (!namesOrSourceIndexed_)
        indexNamesOrSource();
    const Entry* found = byNameOrSource_.find(name);
    return found ? found->record : nullptr;
}

void ListNameIndex::prefetchNameOrSource(std::string_view name) const {
    if (namesOrSourceIndexed_)
        byNameOrSource_.prefetch(name);
}

void ListNameIndex::indexNames() const {
    namesIndexed_ = true;
    for (std::size_t at = 0; at < numbered_.size(); ++at)
        byName_[textOrEmpty(numbered_[at]->name)].push_back(
            {Place{static_cast<int64_t>(at) + 1, 0}, numbered_[at]});
    for (const auto& [record, place] : added_)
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
    if (!namesOrSourceIndexed_)
        indexNamesOrSource();
    Place before{};
    if (previous) {
        const bool intoPrevious = previous->isSublist() && previous->hasFlag(kItemOpen) &&
                                  previous->firstChild.get() == &record;
        before = placeOf(intoPrevious ? *previous : lastInWalkOrder(*previous));
    }
    // Added records take before's ordinal and a step after every record
    // added before them.
    passingUntil_ = nullptr;
    lastRun_ = added_.size();
    walkItemTree(
        &record,
        [&](ItemRecord& each) {
            const Place place{before.ordinal, static_cast<int64_t>(added_.size()) + 1};
            added_.emplace_back(&each, place);
            if (addedMapped_)
                addedPlaces_.emplace(&each, place);
            indexRecord(each, place);
            return WalkStep::kOn;
        },
        false);
}
