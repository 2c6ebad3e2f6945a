/*
 * Puts records into a list's chains, one at a time by path or many top-level ones at once. A
 * single insertion links the record first, since its line is worked out from its neighbours, then
 * adds the line and attaches a sublist's children. The bulk way is split in two:
 * linkTopLevelRecords rebuilds the chain without evaluating anything, and evaluateLinkedRecords
 * then goes through the linked records without a list box, so their lines have to come from a
 * later refill.
 */
#include "items/list_insertion.h"

#include "core/host.h"
#include "core/memory_prefetch.h"
#include "itemtree/item_list_box.h"
#include "itemtree/item_nesting.h"
#include "itemtree/item_tree_walk.h"
#include "sheet/character_sheet.h"
#include "valuation/chain_batch.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"

#include <algorithm>

namespace {

// Counts from 0; a negative index never meets 0 and ends, like one past the end, in none.
ItemRecord* nthRecord(ItemRecord* first, int index) {
    for (ItemRecord* record = first; record; record = record->next.get(), --index)
        if (index == 0)
            return record;
    return nullptr;
}

// The line after the record's previous sibling and everything shown inside
// it; the line after its parent for a first child.
int lineForLinkedRecord(const ItemListBox& listBox, const SheetListRecord& list,
                        const ItemRecord& record) {
    ItemRecord* first = record.parent ? record.parent->firstChild.get() : list.firstItem.get();
    const int index = chainIndex(record);
    const ItemRecord* previous = index > 0 ? nthRecord(first, index - 1) : nullptr;
    if (!previous)
        return record.parent ? record.parent->line + 1 : 0;
    // A previous sibling without a line means this chain is not shown, so the new record gets no
    // line either.
    if (previous->line < 0)
        return -1;
    int line = previous->line + 1;
    while (line < listBox.count()) {
        const ItemRecord* shown = listBox.itemData(line);
        if (!shown || shown->depth <= previous->depth)
            break;
        ++line;
    }
    return line;
}

// Where each of a run of insertions ends up in a chain of length records:
// the k-th goes in at positions[k] of the chain as it is then. Each takes,
// from the last back, the free place that many places from the start, as
// the insertions after it were put in front of or behind it. A Fenwick tree
// over the places counts the free ones.
std::vector<std::size_t> placesAfterInsertions(std::size_t length,
                                               const std::vector<int>& positions) {
    const std::size_t size = length + positions.size();
    std::vector<int> tree(size + 1, 0);
    const auto add = [&](std::size_t place, int delta) {
        // Places count from 0 but the tree from 1; the masked term is the lowest set bit of at,
        // which leads to the next node covering this place.
        for (std::size_t at = place + 1; at <= size; at += at & (~at + 1))
            tree[at] += delta;
    };
    for (std::size_t place = 0; place < size; ++place)
        add(place, 1);
    std::size_t highBit = 1;
    while (highBit * 2 <= size)
        highBit *= 2;
    std::vector<std::size_t> places(positions.size());
    // Two records both put at position 0 of a chain of two: the last takes place 0, then the first
    // finds that taken and gets place 1. The old records fill 2 and 3, just as inserting one by
    // one would leave them.
    for (std::size_t k = positions.size(); k-- > 0;) {
        const std::size_t chainThen = length + k;
        // A negative position means the front, and one beyond the chain of that moment its end. At
        // most length + k is wanted while length + k + 1 places are free, so a free place is
        // always found.
        int wanted = static_cast<int>(
            std::min<std::size_t>(static_cast<std::size_t>(std::max(positions[k], 0)), chainThen));
        // The place with wanted free places before it.
        std::size_t at = 0;
        // Descends by halving steps, skipping a block when it holds no more free places than are
        // still wanted. Comparing with <= also skips places already taken, so the descent stops on
        // a free one.
        for (std::size_t step = highBit; step > 0; step /= 2)
            if (at + step <= size && tree[at + step] <= wanted) {
                at += step;
                wanted -= tree[at];
            }
        places[k] = at;
        add(at, -1);
    }
    return places;
}

// Records put back from an undo entry have left the caches by then on a long
// list, and are scattered among the others: each is touched some records
// before it is read, so that the waits for them overlap.
constexpr std::size_t kTouchAhead = 4;

void touchRecord(const ItemRecord& record) {
    prefetchBytes(&record, sizeof(ItemRecord));
}

// The texts that binding a record's variables reads; the record is in the
// caches.
void touchBoundTexts(const ItemRecord& record) {
    for (const ItemText* text : {&record.varName, &record.levelText, &record.costFormula})
        if (hasText(*text))
            __builtin_prefetch(&**text);
}

void openSublistOnPath(ItemListBox* listBox, ItemRecord& sublist) {
    if (sublist.hasFlag(kItemOpen))
        return;
    // A sublist with a line in this box is opened through the box; otherwise setting the flag is
    // enough, as there are no lines to change.
    if (listBox && sublist.listBox == listBox && sublist.line >= 0)
        toggleSublistOpen(*listBox, sublist.line, sublist, {}, {});
    else
        sublist.flags |= kItemOpen;
}

} // namespace

std::vector<int> itemPath(const ItemRecord& item) {
    std::vector<int> path;
    for (const ItemRecord* record = &item; record; record = record->parent)
        path.push_back(chainIndex(*record));
    // Positions were gathered from the item outwards: the third child of the second top-level
    // record gives 2, 1, which becomes the path 1, 2.
    std::reverse(path.begin(), path.end());
    return path;
}

void attachSublistChildren(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& sublist,
                           bool reEvaluate) {
    // A worklist replaces recursion, so deep nesting costs no stack. An owner is handled before
    // its children, whose depth builds on its own; the sublist passed in must therefore already
    // have the right depth.
    std::vector<ItemRecord*> pending{&sublist};
    while (!pending.empty()) {
        ItemRecord* owner = pending.back();
        pending.pop_back();
        for (ItemRecord* child = owner->firstChild.get(); child; child = child->next.get()) {
            child->depth = owner->depth + 1;
            child->parent = owner;
            // Only top-level records point at their list; nested ones reach it through their
            // parents.
            child->list = nullptr;
            child->sheet = &sheet;
            if (child->isSublist())
                pending.push_back(child);
        }
    }
    if (!reEvaluate)
        return;
    // Evaluation is a second pass, so that each item has its parent, depth and sheet in place when
    // its value is set.
    walkItemTree(sublist.firstChild.get(), [&](ItemRecord& record) {
        if (record.isSublist())
            return WalkStep::kOn;
        const uint32_t quietBefore = record.flags & kItemQuiet;
        record.flags |= kItemQuiet;
        setItemValue(sheet, list, record, textOrEmpty(record.levelText), false, false);
        // Puts back just the quiet bit as it was, keeping other flags that changed meanwhile.
        record.flags = (record.flags & ~kItemQuiet) | quietBefore;
        return WalkStep::kOn;
    });
}

int insertItemAtPath(CharacterSheet& sheet, SheetListRecord& list, ItemListBox* listBox,
                     const std::vector<int>& path, std::unique_ptr<ItemRecord>& item,
                     bool reEvaluate) {
    // The path's length less one is the depth the record will have, so the nesting check counts
    // from there. When this or the walk down the path fails, item still belongs to the caller.
    if (path.empty() || !item || !checkItemNesting(*item, static_cast<int>(path.size()) - 1))
        return 0;
    ItemRecord* parent = nullptr;
    std::unique_ptr<ItemRecord>* chain = &list.firstItem;
    // All steps but the last name sublists to go down into. Path 1, 2 enters the second top-level
    // record and leaves 2 as the position among its children.
    for (std::size_t level = 0; level + 1 < path.size(); ++level) {
        ItemRecord* sublist = nthRecord(chain->get(), path[level]);
        if (!sublist) {
            showMessage("List inconsistency: unable to find parent list to insert into: level=%d, "
                        "path=%d.",
                        static_cast<int>(level), path[level]);
            return 0;
        }
        if (!sublist->isSublist()) {
            showMessage("Error inserting item -- not sublist");
            return 0;
        }
        openSublistOnPath(listBox, *sublist);
        parent = sublist;
        chain = &sublist->firstChild;
    }
    // The reference is taken before item is moved into the chain; the record itself does not move,
    // so it stays valid.
    ItemRecord& record = *item;
    record.sheet = &sheet;
    record.parent = parent;
    record.list = parent ? nullptr : &list;
    record.depth = static_cast<int32_t>(path.size()) - 1;
    record.listBox = nullptr;
    record.line = -1;
    insertItemAtPosition(*chain, path.back(), std::move(item));
    // Inside a parent that has no line, the record is linked and added without a list box.
    const bool shown = listBox && (!parent || parent->line >= 0);
    const int line = shown ? lineForLinkedRecord(*listBox, list, record) : -1;
    const uint32_t quietBefore = record.flags & kItemQuiet;
    record.flags |= kItemQuiet;
    const int added =
        addItemLine(sheet, &list, line >= 0 ? listBox : nullptr, line, record, reEvaluate);
    record.flags = (record.flags & ~kItemQuiet) | quietBefore;
    // Children come last because their depth is derived from the one given to this record above.
    if (record.isSublist())
        attachSublistChildren(sheet, &list, record, reEvaluate);
    return added;
}

bool linkTopLevelRecords(CharacterSheet& sheet, SheetListRecord& list,
                         const std::vector<std::unique_ptr<ItemRecord>*>& records,
                         const std::vector<int>& positions) {
    // Every record is checked before the first is touched, so false leaves both the list and the
    // caller's records unchanged. There must be exactly one position per record, each meant for
    // the chain as the earlier insertions leave it.
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (k + kTouchAhead * 4 < records.size() && *records[k + kTouchAhead * 4])
            touchRecord(**records[k + kTouchAhead * 4]);
        if (!*records[k] || !checkItemNesting(**records[k], 0))
            return false;
    }
    std::vector<ItemRecord*> chain;
    for (ItemRecord* record = list.firstItem.get(); record; record = record->next.get())
        chain.push_back(record);
    const std::vector<std::size_t> places = placesAfterInsertions(chain.size(), positions);
    // All memory is obtained before the first release, so nothing can fail by allocation while the
    // records are held by raw pointers. An empty slot marks a place for an old record.
    std::vector<ItemRecord*> order(chain.size() + records.size(), nullptr);
    for (std::size_t k = 0; k < records.size(); ++k) {
        ItemRecord& record = **records[k];
        record.sheet = &sheet;
        record.parent = nullptr;
        record.list = &list;
        record.depth = 0;
        record.listBox = nullptr;
        record.line = -1;
        order[places[k]] = records[k]->release();
    }
    std::size_t kept = 0;
    // Old records fill the remaining slots in their former order.
    for (ItemRecord*& place : order)
        if (!place)
            place = chain[kept++];
    // Every record is held by order now; the links are made again in it,
    // each letting go of the old one as it is replaced, in one pass.
    std::unique_ptr<ItemRecord>* link = &list.firstItem;
    for (std::size_t i = 0; i < order.size(); ++i) {
        (void)link->release();
        // The old link was released just before, since reset would otherwise free a record that
        // order still holds.
        link->reset(order[i]);
        order[i]->index = static_cast<int32_t>(i);
        link = &order[i]->next;
    }
    (void)link->release(); // the last record's old link, if it had one
    return true;
}

void evaluateLinkedRecords(CharacterSheet& sheet, SheetListRecord& list,
                           const std::vector<ItemRecord*>& linked) {
    for (std::size_t k = 0; k < linked.size(); ++k) {
        // The record is fetched eight ahead and its texts four ahead, because finding the texts
        // means reading the record, which should have arrived by then.
        if (k + kTouchAhead * 2 < linked.size())
            touchRecord(*linked[k + kTouchAhead * 2]);
        if (k + kTouchAhead < linked.size())
            touchBoundTexts(*linked[k + kTouchAhead]);
        ItemRecord* record = linked[k];
        const uint32_t quietBefore = record->flags & kItemQuiet;
        record->flags |= kItemQuiet;
        addItemLine(sheet, &list, nullptr, -1, *record, true);
        record->flags = (record->flags & ~kItemQuiet) | quietBefore;
        if (record->isSublist())
            attachSublistChildren(sheet, &list, *record, true);
    }
}

int addItemAtListEnd(CharacterSheet& sheet, SheetListRecord& list, ItemListBox* listBox,
                     std::unique_ptr<ItemRecord>& item) {
    if (listBox && list.firstItem) {
        ItemRecord* last = list.firstItem.get();
        while (last->next)
            last = last->next.get();
        // Holds only when the last top-level record is shown in this very box. An open sublist
        // there is closed first, so that no child lines follow the line that is selected.
        if (last->listBox == listBox && last->line >= 0) {
            if (last->isSublist() && last->hasFlag(kItemOpen))
                toggleSublistOpen(*listBox, last->line, *last, {}, {});
            listBox->select(last->line);
        }
    }
    // Kept beforehand, because item may no longer hold the record after addItemToList.
    ItemRecord* record = item.get();
    if (!addItemToList(sheet, &list, listBox, item, nullptr, nullptr))
        return 0;
    if (record->isSublist())
        attachSublistChildren(sheet, &list, *record, true);
    return 1;
}
