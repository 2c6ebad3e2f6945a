/*
 * Brings an item's line within reach by opening the sublists above it, and selects a line with
 * scrolling.
 */
#include "items/open_parent_sublists.h"

#include "itemtree/item_list_box.h"
#include "sheet/item_record.h"

#include <vector>

void openParentSublists(ItemListBox& listBox, const ItemRecord& item, const ItemOfferTest& rules,
                        std::string_view category) {
    std::vector<ItemRecord*> parents;
    for (ItemRecord* parent = item.parent; parent; parent = parent->parent)
        parents.push_back(parent);
    for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
        ItemRecord& sublist = **it;
        // Toggling would close an open sublist, so those are skipped. The line is read afresh on
        // each pass, after the outer sublists have been toggled.
        if (!sublist.hasFlag(kItemOpen) && sublist.line >= 0 && sublist.listBox == &listBox)
            toggleSublistOpen(listBox, sublist.line, sublist, rules, category);
    }
}

void selectListBoxLine(ItemListBox& listBox, int line) {
    listBox.select(line);
    if (line < 0)
        return;
    if (line < listBox.topLine())
        listBox.setTopLine(line);
    else
        scrollListBoxLineIntoView(listBox, line);
}
