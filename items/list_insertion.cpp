#include "items/list_insertion.h"

#include "core/messages.h"
#include "itemtree/item_list_box.h"
#include "itemtree/item_nesting.h"
#include "itemtree/item_tree_walk.h"
#include "sheet/character_sheet.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"

#include <algorithm>

namespace {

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
    const ItemRecord* previous = record.index > 0 ? nthRecord(first, record.index - 1) : nullptr;
    if (!previous)
        return record.parent ? record.parent->line + 1 : 0;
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

void openSublistOnPath(ItemListBox* listBox, ItemRecord& sublist) {
    if (sublist.hasFlag(kItemOpen))
        return;
    if (listBox && sublist.listBox == listBox && sublist.line >= 0)
        toggleSublistOpen(*listBox, sublist.line, sublist, {}, {});
    else
        sublist.flags |= kItemOpen;
}

} // namespace

std::vector<int> itemPath(const ItemRecord& item) {
    std::vector<int> path;
    for (const ItemRecord* record = &item; record; record = record->parent)
        path.push_back(record->index);
    std::reverse(path.begin(), path.end());
    return path;
}

void attachSublistChildren(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& sublist,
                           bool reEvaluate) {
    std::vector<ItemRecord*> pending{&sublist};
    while (!pending.empty()) {
        ItemRecord* owner = pending.back();
        pending.pop_back();
        for (ItemRecord* child = owner->firstChild.get(); child; child = child->next.get()) {
            child->depth = owner->depth + 1;
            child->parent = owner;
            child->list = nullptr;
            child->sheet = &sheet;
            if (child->isSublist())
                pending.push_back(child);
        }
    }
    if (!reEvaluate)
        return;
    walkItemTree(sublist.firstChild.get(), [&](ItemRecord& record) {
        if (record.isSublist())
            return WalkStep::kOn;
        const uint32_t quietBefore = record.flags & kItemQuiet;
        record.flags |= kItemQuiet;
        setItemValue(sheet, list, record, textOrEmpty(record.levelText), false, false);
        record.flags = (record.flags & ~kItemQuiet) | quietBefore;
        return WalkStep::kOn;
    });
}

int insertItemAtPath(CharacterSheet& sheet, SheetListRecord& list, ItemListBox* listBox,
                     const std::vector<int>& path, std::unique_ptr<ItemRecord>& item,
                     bool reEvaluate) {
    if (path.empty() || !item || !checkItemNesting(*item, static_cast<int>(path.size()) - 1))
        return 0;
    ItemRecord* parent = nullptr;
    std::unique_ptr<ItemRecord>* chain = &list.firstItem;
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
    ItemRecord& record = *item;
    record.sheet = &sheet;
    record.parent = parent;
    record.list = parent ? nullptr : &list;
    record.depth = static_cast<int32_t>(path.size()) - 1;
    record.listBox = nullptr;
    record.line = -1;
    insertItemAtPosition(*chain, path.back(), std::move(item));
    const bool shown = listBox && (!parent || parent->line >= 0);
    const int line = shown ? lineForLinkedRecord(*listBox, list, record) : -1;
    const uint32_t quietBefore = record.flags & kItemQuiet;
    record.flags |= kItemQuiet;
    const int added =
        addItemLine(sheet, &list, line >= 0 ? listBox : nullptr, line, record, reEvaluate);
    record.flags = (record.flags & ~kItemQuiet) | quietBefore;
    if (record.isSublist())
        attachSublistChildren(sheet, &list, record, reEvaluate);
    return added;
}

int addItemAtListEnd(CharacterSheet& sheet, SheetListRecord& list, ItemListBox* listBox,
                     std::unique_ptr<ItemRecord>& item) {
    if (listBox && list.firstItem) {
        ItemRecord* last = list.firstItem.get();
        while (last->next)
            last = last->next.get();
        if (last->listBox == listBox && last->line >= 0) {
            if (last->isSublist() && last->hasFlag(kItemOpen))
                toggleSublistOpen(*listBox, last->line, *last, {}, {});
            listBox->select(last->line);
        }
    }
    ItemRecord* record = item.get();
    if (!addItemToList(sheet, &list, listBox, item, nullptr, nullptr))
        return 0;
    if (record->isSublist())
        attachSublistChildren(sheet, &list, *record, true);
    return 1;
}
