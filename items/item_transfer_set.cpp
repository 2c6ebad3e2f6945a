#include "items/item_transfer_set.h"

#include "core/text_compare.h"
#include "itemtree/item_list_box.h"
#include "itemtree/item_tree_walk.h"
#include "itemtree/item_visitor.h"
#include "itemtree/list_find.h"
#include "sheet/character_sheet.h"

#include <deque>
#include <memory_resource>
#include <unordered_set>

namespace {

// The selected records. The set's nodes come from a buffer that grows in
// large steps and goes whole: a selection of tens of thousands of records
// would otherwise take each node from the heap and give it back on its own.
using SelectedRecords = std::pmr::unordered_set<const ItemRecord*>;

bool hasSelectedAncestor(const ItemRecord& item, const SelectedRecords& selected) {
    for (const ItemRecord* up = item.parent; up; up = up->parent)
        if (selected.count(up))
            return true;
    return false;
}

// A record of the sheet that some automatic id added, outside the selection.
struct Candidate {
    ItemRecord* item;
    const std::string* listName;
    bool taken = false;
};

// Every record with an automatic parent, in walk order, leaving out the
// selected records and everything inside them.
std::vector<Candidate> gatherCandidates(CharacterSheet& sheet, const SelectedRecords& selected) {
    std::vector<Candidate> candidates;
    forEachSheetList(sheet, [&](SheetListRecord& list) {
        walkItemTree(list.firstItem.get(), [&](ItemRecord& record) {
            if (selected.count(&record))
                return WalkStep::kSkipChildren;
            if (record.extras().autoParent != 0)
                candidates.push_back({&record, &list.name});
            return WalkStep::kOn;
        });
    });
    return candidates;
}

AssociatedItems& associatedArray(ItemTransferSet& set, const std::string& listName) {
    for (AssociatedItems& group : set.associated)
        if (group.listName == listName)
            return group;
    set.associated.push_back({listName, {}});
    return set.associated.back();
}

// Takes every candidate whose automatic parent is in the id map, and so on
// for the ids of the taken ones: one pass over the sheet, however deep the
// chain of added items goes.
void collectAssociatedItems(ItemTransferSet& set, CharacterSheet& sheet,
                            const SelectedRecords& selected) {
    std::vector<Candidate> candidates = gatherCandidates(sheet, selected);
    std::unordered_map<int32_t, std::vector<std::size_t>> byParent;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        byParent[candidates[i].item->extras().autoParent].push_back(i);
    std::deque<int32_t> pending;
    for (const auto& entry : set.idMap)
        pending.push_back(entry.first);
    while (!pending.empty()) {
        auto found = byParent.find(pending.front());
        pending.pop_front();
        if (found == byParent.end())
            continue;
        for (std::size_t index : found->second) {
            Candidate& candidate = candidates[index];
            if (candidate.taken)
                continue;
            candidate.taken = true;
            const int32_t id = candidate.item->extras().autoId;
            if (id != 0 && set.idMap.emplace(id, 0).second)
                pending.push_back(id);
        }
    }
    for (const Candidate& candidate : candidates)
        if (candidate.taken)
            associatedArray(set, *candidate.listName).items.push_back({candidate.item, nullptr});
}

template <typename Visit>
void forEachSetItem(ItemTransferSet& set, Visit&& visit) {
    for (TransferItem& entry : set.selected)
        visit(entry);
    for (AssociatedItems& group : set.associated)
        for (TransferItem& entry : group.items)
            visit(entry);
}

// Which of the ids some record of the sheet carries.
std::unordered_set<int32_t> idsHeldBySheet(CharacterSheet& sheet,
                                           const std::unordered_map<int32_t, int32_t>& ids) {
    std::unordered_set<int32_t> held;
    forEachSheetList(sheet, [&](SheetListRecord& list) {
        walkItemTree(list.firstItem.get(), [&](ItemRecord& record) {
            const int32_t id = record.extras().autoId;
            if (id != 0 && ids.count(id))
                held.insert(id);
            return WalkStep::kOn;
        });
    });
    return held;
}

bool exceeds(const SheetListRecord& list, std::size_t adding) {
    return list.maxItems != 0 && static_cast<std::size_t>(topLevelItemCount(list)) + adding >
                                     static_cast<std::size_t>(list.maxItems);
}

} // namespace

void forEachRecordWithin(ItemRecord& top, const std::function<void(ItemRecord&)>& visit) {
    walkItemTree(
        &top,
        [&](ItemRecord& record) {
            visit(record);
            return WalkStep::kOn;
        },
        false);
}

ItemTransferSet itemTransferSetInit(const CharacterSheet& source) {
    ItemTransferSet set;
    set.gameSystemName = source.gameSystemName;
    set.loadSerial = source.loadSerial;
    return set;
}

bool collectSelectedItems(ItemTransferSet& set, CharacterSheet& sheet, const ItemListBox& listBox,
                          const std::vector<int>& selectedLines) {
    // Sized once: growing a set of tens of thousands rehashes every node it
    // holds, over and over.
    std::pmr::monotonic_buffer_resource nodes;
    SelectedRecords selected(&nodes);
    selected.reserve(selectedLines.size());
    set.selected.reserve(set.selected.size() + selectedLines.size());
    for (int line : selectedLines) {
        ItemRecord* item = listBox.itemData(line);
        if (!item || selected.count(item) || hasSelectedAncestor(*item, selected))
            continue;
        selected.insert(item);
        set.selected.push_back({item, nullptr});
        forEachRecordWithin(*item, [&](ItemRecord& record) {
            if (record.extras().autoId != 0)
                set.idMap.emplace(record.extras().autoId, 0);
        });
    }
    if (set.selected.empty())
        return false;
    if (!set.idMap.empty())
        collectAssociatedItems(set, sheet, selected);
    return true;
}

bool hasAssociatedItems(const ItemTransferSet& set) {
    for (const AssociatedItems& group : set.associated)
        if (!group.items.empty())
            return true;
    return false;
}

void dropAssociatedItems(ItemTransferSet& set) {
    set.associated.clear();
}

void freeTransferSetItems(ItemTransferSet& set) {
    set.selected.clear();
    set.associated.clear();
}

bool isSelectedItem(const ItemTransferSet& set, const ItemRecord& item) {
    for (const TransferItem& entry : set.selected)
        if (entry.item == &item)
            return true;
    return false;
}

void assignNewAutoIds(ItemTransferSet& set, CharacterSheet& destination) {
    // The set's ids in the order met: new ids are numbered in that order.
    std::vector<int32_t> ids;
    set.idMap.clear();
    forEachSetItem(set, [&](TransferItem& entry) {
        forEachRecordWithin(*entry.item, [&](ItemRecord& record) {
            const int32_t id = record.extras().autoId;
            if (id != 0 && set.idMap.emplace(id, 0).second)
                ids.push_back(id);
        });
    });
    // Most items carry no id, and then the sheet need not be walked.
    if (ids.empty())
        return;
    const bool sameSheet = destination.loadSerial == set.loadSerial;
    const std::unordered_set<int32_t> taken =
        sameSheet ? idsHeldBySheet(destination, set.idMap) : std::unordered_set<int32_t>{};
    for (const int32_t id : ids)
        set.idMap[id] = sameSheet && !taken.count(id) ? id : ++destination.autoId;
}

bool checkTransferCapacity(const ItemTransferSet& set, CharacterSheet& destination,
                           SheetListRecord& target, SheetListRecord*& overflowing) {
    std::size_t extra = 0;
    for (const AssociatedItems& group : set.associated) {
        SheetListRecord* list = findListByName(&destination, group.listName);
        if (!list) {
            extra += group.items.size();
        } else if (exceeds(*list, group.items.size())) {
            overflowing = list;
            return false;
        }
    }
    if (exceeds(target, set.selected.size() + extra)) {
        overflowing = &target;
        return false;
    }
    overflowing = nullptr;
    return true;
}

void mapAutoIds(const ItemTransferSet& set, ItemRecord& copy, bool dropUnknownParent) {
    auto mapped = [&](int32_t id, int32_t absent) {
        auto found = set.idMap.find(id);
        return found != set.idMap.end() ? found->second : absent;
    };
    forEachRecordWithin(copy, [&](ItemRecord& record) {
        if (!record.hasExtras()) // no ids to map
            return;
        record.editExtras().autoId = mapped(record.extras().autoId, record.extras().autoId);
        const bool top = &record == &copy;
        record.editExtras().autoParent = mapped(
            record.extras().autoParent, top && dropUnknownParent ? 0 : record.extras().autoParent);
    });
}

int topLevelItemCount(const SheetListRecord& list) {
    int count = 0;
    for (const ItemRecord* item = list.firstItem.get(); item; item = item->next.get())
        ++count;
    return count;
}
