/*
 * Finds the lists a command works on, moves records out of them or copies them, and brings the
 * caret back afterwards. A CaretKeeper is made before records leave and restored once the list box
 * shows its final lines. Refills asked of a BulkListChange wait until it is destroyed.
 */
#include "items/list_command_support.h"

#include "core/host.h"
#include "itemtree/item_copy.h"
#include "itemtree/item_list_box.h"
#include "itemtree/list_find.h"
#include "itemtree/sheet_view.h"
#include "sheet/character_sheet.h"
#include "valuation/item_tree.h"

#include <algorithm>

SheetListRecord* findListWindowByName(CharacterSheet& sheet, const std::string& name,
                                      ItemListBox*& listBox) {
    listBox = nullptr;
    SheetListRecord* list = findListByName(&sheet, name);
    if (!list) {
        showMessage("Cannot find list window: %s", name.c_str());
        return nullptr;
    }
    // A sheet without a view still yields its list, with no list box.
    if (sheet.view)
        listBox = sheet.view->listBoxOfList(*list, false);
    return list;
}

bool findAssociatedLists(CharacterSheet& sheet, ItemTransferSet& set,
                         std::vector<AssociatedList>& lists) {
    for (AssociatedItems& group : set.associated) {
        ItemListBox* listBox = nullptr;
        SheetListRecord* list = findListWindowByName(sheet, group.listName, listBox);
        if (!list)
            return false;
        // Each entry points into the set's groups, so the set must outlive the vector and keep its
        // groups in place. On failure the lists found so far remain in it.
        lists.push_back({&group, list, listBox});
    }
    return true;
}

CaretKeeper::CaretKeeper(ItemListBox* listBox) : listBox(listBox) {
    if (!listBox)
        return;
    line = listBox->currentLine();
    item = line >= 0 ? listBox->itemData(line) : nullptr;
}

// The record may have left with the command and been freed (with no undo
// history, or as an automatic item of a deleted one): it is looked for among
// the lines, never read. Records only left, so it is at its line or above.
void CaretKeeper::restore() const {
    if (!listBox || line < 0)
        return;
    const int count = listBox->count();
    if (count <= 0)
        return;
    const int last = std::min(line, count - 1);
    for (int at = last; item && at >= 0; --at)
        if (listBox->itemData(at) == item) {
            listBox->select(at);
            return;
        }
    // The record is gone: the caret stays on its old line number, or on the last line when the
    // list became shorter than that.
    listBox->select(last);
}

void BulkListChange::refill(ItemListBox* listBox, SheetListRecord& list) {
    if (listBox)
        refills_.push_back(std::make_unique<ListBoxRefill>(listBox, list));
}

std::unique_ptr<ItemRecord> takeOutOfList(CharacterSheet& sheet, SheetListRecord& list,
                                          ItemRecord& item, const char* failure) {
    std::unique_ptr<ItemRecord> detached;
    deleteListItem(sheet, &list, item, &detached, false, false, failure);
    return detached;
}

std::unique_ptr<ItemRecord> copyRecord(const ItemRecord& item) {
    return item.isSublist() ? copySublist(item, true) : copyItem(item, item.name, item.levelText);
}

void keepSourceCategory(ItemRecord& item, const SheetListRecord& from) {
    // A record that passes through several lists keeps the category of the first one that had any.
    if (!hasText(item.extras().sourceCategory) && !from.category.empty())
        item.editExtras().sourceCategory = from.category;
}
