/*
 * Edits a list item and puts the resulting record into the tree in place of the old one. The
 * children are taken off the item beforehand and held here, so the property sheet, the comparison
 * and the deletion work on the item alone. The steps depend on their order: the old line number is
 * read before the deletion, the new record is linked into the tree before it gets a line, and its
 * children are attached only after that. The list's total is computed last.
 */
#include "sheetwindows/ui/item_properties_command.h"

#include "core/text_compare.h"
#include "datasheets/ui/item_property_sheet.h"
#include "items/list_insertion.h"
#include "itemtree/item_compare.h"
#include "itemtree/item_list_box.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "sheet/sheet_modified.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_tree.h"
#include "valuation/list_totals.h"

#include <memory>
#include <string>

namespace {

// The requirement editor offers the sheet's lists, then the lists of its
// dialogs' list boxes, and proposes the list that holds the item.
RequirementEditorContext requirementContext(CharacterSheet& sheet, const SheetListRecord& list,
                                            ItemRecord& item) {
    RequirementEditorContext context;
    context.sheet = &sheet;
    context.item = &item;
    context.gameSystem = sheet.gameSystem;
    for (int index = 0; index < sheet.listCount; ++index) {
        const std::string& name = sheet.lists[static_cast<std::size_t>(index)].name;
        // The size before the push is the index this name is about to get. Only the first match is
        // proposed; a later list of the same name is still offered.
        if (context.currentWindow < 0 && equalTextNoCase(name, list.name))
            context.currentWindow = static_cast<int>(context.windows.size());
        context.windows.push_back(name);
    }
    for (int index = 0; index < sheet.dialogCount; ++index) {
        const SheetDialogRecord& dialog = sheet.dialogs[static_cast<std::size_t>(index)];
        for (const DialogItem* field = dialog.firstItem.get(); field; field = field->next.get())
            if (field->list)
                context.windows.push_back(field->list->name);
    }
    return context;
}

// Walks the siblings from the first child of the parent, or from the list's first item at the top
// level. The first sibling has none before it and gives null.
ItemRecord* previousSibling(const SheetListRecord& list, const ItemRecord& item) {
    ItemRecord* sibling = item.parent ? item.parent->firstChild.get() : list.firstItem.get();
    ItemRecord* previous = nullptr;
    for (; sibling && sibling != &item; sibling = sibling->next.get())
        previous = sibling;
    return previous;
}

// A sublist with a line below 0 is not shown in the list box, so there is nothing to close.
void closeSublist(ItemListBox& listBox, ItemRecord& sublist) {
    if (sublist.isSublist() && sublist.hasFlag(kItemOpen) && sublist.line >= 0)
        toggleSublistOpen(listBox, sublist.line, sublist, {}, {});
}

void openSublist(ItemListBox& listBox, ItemRecord& sublist) {
    if (!sublist.hasFlag(kItemOpen) && sublist.line >= 0)
        toggleSublistOpen(listBox, sublist.line, sublist, {}, {});
}

} // namespace

void showItemProperties(HWND owner, CharacterSheet& sheet, SheetListRecord& list,
                        ItemListBox& listBox, int line) {
    ItemRecord* item = line >= 0 ? listBox.itemData(line) : nullptr;
    if (!item)
        return;
    // The sublist must be closed while its children still hang on it, so this comes before they
    // are moved out.
    closeSublist(listBox, *item);
    std::unique_ptr<ItemRecord> children = std::move(item->firstChild);
    std::unique_ptr<ItemRecord> edited =
        runItemPropertySheet(owner, *item, false, requirementContext(sheet, list, *item));
    // Without a result, or with one equal to the old item, the children go back and the sheet is
    // not marked as modified.
    if (!edited || itemsEqual(*edited, *item)) {
        item->firstChild = std::move(children);
        return;
    }
    markSheetModified(&sheet, 1);
    // The new record goes after the line before the old one: an open sublist
    // there would take it as its last child.
    ItemRecord* previous = previousSibling(list, *item);
    const bool reopen = previous && previous->isSublist() && previous->hasFlag(kItemOpen);
    if (reopen)
        closeSublist(listBox, *previous);
    // Needed again after deleteListItem, when the old record may no longer be read.
    const int place = item->line;
    if (!deleteListItem(sheet, &list, *item, nullptr, false, false)) {
        item->firstChild = std::move(children);
        if (reopen)
            openSublist(listBox, *previous);
        return;
    }
    // The line before is the previous sibling, or the open parent that takes
    // the record as its first child.
    ItemRecord* anchor = place > 0 ? listBox.itemData(place - 1) : nullptr;
    // linkItemAfter is given the owning pointer itself, so the later steps use this plain one.
    ItemRecord* placed = edited.get();
    if (!linkItemAfter(sheet, list, anchor, edited) ||
        !addItemLine(sheet, &list, &listBox, place, *placed, false))
        return;
    // A sublist takes its children back once it stands in the tree.
    if (placed->isSublist() && children) {
        placed->firstChild = std::move(children);
        attachSublistChildren(sheet, &list, *placed, true);
    }
    if (reopen)
        openSublist(listBox, *previous);
    if (placed->line >= 0)
        listBox.select(placed->line);
    computeListTotal(sheet, list);
    invalidateListFooter(list);
}
