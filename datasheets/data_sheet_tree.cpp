/*
 * Edits a tree of item records whose chains are owned through firstChild and next, and keeps the
 * list box in step with it. Insertion finds the place by name, links the record in, renumbers the
 * chain and then adds a line if the parent is open and visible; removal undoes the same in
 * reverse. A line of -1 marks a record that is not displayed. Work on nested sublists runs over
 * explicit stacks instead of recursion.
 */
#include "datasheets/data_sheet_tree.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "datasheets/item_list_text.h"
#include "itemtree/item_list_box.h"
#include "sheet/item_record.h"
#include "valuation/item_list_lines.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

int compareNames(const ItemRecord& a, const ItemRecord& b) {
    return compareTextNoCase(textOrEmpty(a.name), textOrEmpty(b.name));
}

// Top-level records are shown whenever there is a list box. An open parent may itself sit inside a
// closed sublist, hence the test of its line as well.
bool isShown(const ItemRecord* parent, const ItemListBox* listBox) {
    return listBox && (!parent || (parent->hasFlag(kItemOpen) && parent->line >= 0));
}

void renumberPositions(ItemRecord* from, int position) {
    for (ItemRecord* record = from; record; record = record->next.get())
        record->index = position++;
}

// The line after the record's own line and every open line inside it.
int lineAfterSubtree(const ItemListBox& listBox, const ItemRecord& record) {
    int line = record.line + 1;
    while (line < listBox.count()) {
        const ItemRecord* below = listBox.itemData(line);
        if (!below || below->depth <= record.depth)
            break;
        ++line;
    }
    return line;
}

void showInsertedLine(ItemListBox& listBox, ItemRecord* parent, ItemRecord* previous,
                      ItemRecord& item) {
    // After the previous sibling and its open lines, else directly under the parent, else at the
    // top of the box.
    const int line = previous && previous->line >= 0 ? lineAfterSubtree(listBox, *previous)
                     : parent                        ? parent->line + 1
                                                     : 0;
    const int inserted = listBox.insertLine(line, item);
    if (inserted < 0) {
        showMessage("Couldn't add item %s", textOrEmpty(item.name).c_str());
        return;
    }
    listBox.setItemData(inserted, &item);
    item.line = inserted;
    item.listBox = &listBox;
    // The new record already has its line, so only the lines after it move down by one.
    shiftListBoxPositions(listBox, inserted + 1, 1);
    listBox.select(inserted);
}

struct PendingInsert {
    ItemRecord* parent;
    std::unique_ptr<ItemRecord> item;
};

// One step of the insertion; a merged sublist leaves its children pending.
ItemRecord* insertOne(std::unique_ptr<ItemRecord>& topLevel, ItemListBox* listBox,
                      ItemRecord* parent, std::unique_ptr<ItemRecord> item,
                      std::vector<PendingInsert>& pending) {
    std::unique_ptr<ItemRecord>& chain = parent ? parent->firstChild : topLevel;
    std::unique_ptr<ItemRecord>* link = &chain;
    ItemRecord* previous = nullptr;
    int position = 0;
    while (*link) {
        ItemRecord& sibling = **link;
        const int order = compareNames(sibling, *item);
        // Equal names are passed over: "Bow" put into "Axe", "bow", "Shield" lands at position 2,
        // after "bow".
        if (order > 0)
            break;
        if (order == 0 && sibling.isSublist() && item->isSublist()) {
            // Each child is cut from its followers before it is queued, so every pending entry
            // owns one record with its own subtree. The emptied sublist is freed on return.
            for (std::unique_ptr<ItemRecord> child = std::move(item->firstChild); child;) {
                std::unique_ptr<ItemRecord> rest = std::move(child->next);
                pending.push_back({&sibling, std::move(child)});
                child = std::move(rest);
            }
            return &sibling;
        }
        previous = &sibling;
        link = &sibling.next;
        ++position;
    }
    item->parent = parent;
    item->depth = parent ? parent->depth + 1 : 0;
    if (item->hasExtras())
        item->editExtras().sourceName.reset();
    // Closed on insertion, so that a sublist takes exactly one line and its children none.
    item->flags &= ~kItemOpen;
    item->line = -1;
    item->listBox = nullptr;
    // Follows the setting of the depth above, from which the depths below are counted.
    if (item->isSublist())
        renumberSubtree(*item);
    item->next = std::move(*link);
    *link = std::move(item);
    ItemRecord& inserted = **link;
    // Siblings before the new record keep their positions; counting starts at the new one.
    renumberPositions(&inserted, position);
    if (isShown(parent, listBox))
        showInsertedLine(*listBox, parent, previous, inserted);
    return &inserted;
}

} // namespace

// The depth of the sublist itself must be right beforehand: from 2, its children get 3 and their
// children 4.
void renumberSubtree(ItemRecord& sublist) {
    std::vector<ItemRecord*> pending{&sublist};
    while (!pending.empty()) {
        ItemRecord* parent = pending.back();
        pending.pop_back();
        for (ItemRecord* child = parent->firstChild.get(); child; child = child->next.get()) {
            child->parent = parent;
            child->depth = parent->depth + 1;
            if (child->firstChild)
                pending.push_back(child);
        }
    }
}

ItemRecord* insertDataSheetItem(std::unique_ptr<ItemRecord>& topLevel, ItemListBox* listBox,
                                ItemRecord* parent, std::unique_ptr<ItemRecord> item) {
    if (!parent && !item->isSublist()) {
        showMessage("Can't insert item in root of datasheet");
        return nullptr;
    }
    // Merged sublists hand their children on as pending work, so that no
    // nesting in the tree deepens the stack.
    std::vector<PendingInsert> pending;
    // Only this first step gives the result; the pending children are placed under records already
    // in the tree.
    ItemRecord* result = insertOne(topLevel, listBox, parent, std::move(item), pending);
    while (!pending.empty()) {
        // Moved out before the call, because insertOne may append to the same vector and so move
        // its elements.
        PendingInsert next = std::move(pending.back());
        pending.pop_back();
        insertOne(topLevel, listBox, next.parent, std::move(next.item), pending);
    }
    return result;
}

std::unique_ptr<ItemRecord> takeDataSheetItemOut(std::unique_ptr<ItemRecord>& topLevel,
                                                 ItemListBox* listBox, ItemRecord& item) {
    // Closing takes the lines of the children away first, which leaves a single line to delete
    // below.
    if (listBox && item.isSublist() && item.hasFlag(kItemOpen) && item.line >= 0)
        toggleSublistOpen(*listBox, item.line, item, {}, {});
    std::unique_ptr<ItemRecord>* link = item.parent ? &item.parent->firstChild : &topLevel;
    while (*link && link->get() != &item)
        link = &(*link)->next;
    // Not found in the chain of its parent: the tree is unchanged and nothing is handed over.
    if (!*link)
        return nullptr;
    std::unique_ptr<ItemRecord> taken = std::move(*link);
    *link = std::move(taken->next);
    // The item is still alive here, owned by taken, so its old index can go to its follower.
    renumberPositions(link->get(), item.index);
    const int line = item.line;
    if (listBox && line >= 0 && item.listBox == listBox) {
        listBox->deleteLine(line);
        shiftListBoxPositions(*listBox, line, -1);
        const int count = listBox->count();
        listBox->select(count == 0 ? -1 : std::min(line, count - 1));
    }
    taken->line = -1;
    taken->listBox = nullptr;
    return taken;
}

// Compares neighbours only, which is enough for a whole chain; equal names count as sorted.
bool isDataSheetTreeSorted(const ItemRecord* first) {
    std::vector<const ItemRecord*> chains;
    if (first)
        chains.push_back(first);
    while (!chains.empty()) {
        const ItemRecord* record = chains.back();
        chains.pop_back();
        for (; record; record = record->next.get()) {
            if (record->next && compareNames(*record, *record->next) > 0)
                return false;
            if (record->firstChild)
                chains.push_back(record->firstChild.get());
        }
    }
    return true;
}

std::optional<std::string> categoriesOfNewItemIn(const ItemRecord& sublist) {
    std::vector<std::string> names;
    for (const ItemRecord* at = &sublist; at; at = at->parent)
        if (hasText(at->name))
            names.push_back(textOrEmpty(at->name));
    // The walk goes upwards, so "Swords" inside "Weapons" is collected first and must end up last.
    // Sublists without a name are left out.
    std::reverse(names.begin(), names.end());
    return joinEscapedList(names);
}
