/*
 * Adds one item to a sheet list in a fixed order: prepare it, link it at the current line, compute
 * its modifiers and cost, add its automatic items, then run the entry dialog and perhaps the
 * script. A cancel in the automatic items or the dialog removes the item again and still returns
 * 1, with the cancelled flag set. A failed step returns 0 at once, without that removal.
 */
#include "items/add_selected_item.h"

#include "expr/expr_value.h"
#include "items/auto_items.h"
#include "items/edit_dialog_choice.h"
#include "itemtree/item_list_box.h"
#include "itemtree/item_tree_walk.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"

namespace {

// Makes a sublist of an item flagged to be added as one. Its children are dropped unless the whole
// list is wanted, and it is marked open only when it has automatic items.
void prepareAddAsList(ItemRecord& item) {
    if (!item.hasFlag(kItemAddAsList))
        return;
    item.kind = kItemKindSublist;
    if (!item.hasFlag2(kItem2AddWholeList))
        item.firstChild.reset();
    if (hasText(item.extras().autoItems))
        item.flags |= kItemOpen;
}

// Takes the current value of each record the walk visits as its base level. This runs before the
// automatic items are added, so the base reflects the item without them.
void settleBaseLevels(ItemRecord& item) {
    walkItemTree(
        &item,
        [](ItemRecord& record) {
            record.baseLevel = currentValueOf(record);
            return WalkStep::kOn;
        },
        false);
}

// 1 with the number of lines added to the list, or 0 when the run failed.
int runAutomaticItems(CharacterSheet& sheet, SheetListRecord& list, ItemListBox& listBox,
                      ItemRecord& item, bool& cancelled, int& added) {
    added = 0;
    if (!hasText(item.extras().autoItems) || skipsAdjustments(item))
        return 1;
    const bool inside = item.hasFlag(kItemAddAsList);
    int addedInChain = 0;
    // The chain starts here with no earlier entry. Both the entry and its counter live on the
    // stack, so they are valid only during the call below.
    AddingChainEntry frame{nullptr, textOrEmpty(item.name), &list, 0, &addedInChain};
    const std::string text = textOrEmpty(item.extras().autoItems);
    const int result = addAutomaticItems(sheet, &list, &listBox, item, inside ? &item : nullptr,
                                         text, &frame, cancelled);
    // An item added as a list gives up its automatic-items text once the run is over, even when
    // the run failed.
    if (inside && item.hasExtras())
        item.editExtras().autoItems.reset();
    if (result < 0)
        return 0;
    if (item.line >= 0)
        listBox.select(item.line);
    added = result;
    return 1;
}

void finishAdd(ItemListBox& listBox, ItemRecord& item, int added) {
    if (item.hasFlag(kItemAddAsList) && item.hasFlag(kItemOpen) && item.firstChild &&
        item.line >= 0)
        toggleSublistOpen(listBox, item.line, item, {}, {});
    if (added > 0 && item.line >= 0)
        listBox.select(std::min(item.line + added, listBox.count() - 1));
}

} // namespace

int addSelectedItem(AddItemRequest& request, std::unique_ptr<ItemRecord> item, bool& cancelled,
                    const AddSelectedSteps& steps) {
    cancelled = false;
    if (!item || !request.sheet || !request.list || !request.listBox)
        return 0;
    CharacterSheet& sheet = *request.sheet;
    SheetListRecord& list = *request.list;
    ItemListBox& listBox = *request.listBox;
    // Saved before anything touches the sheet, so that a cancel can put this one bit back.
    const uint32_t modifiedBefore = sheet.flags & kSheetModified;
    prepareAddAsList(*item);
    // Linking is given the owning pointer itself, so the later steps use this reference and not
    // the pointer.
    ItemRecord& record = *item;
    int line = listBox.currentLine();
    if (!linkItemAtListBoxPosition(sheet, list, listBox, line, item))
        return 0;
    computeItemModifiers(record);
    computeTotalCost(record);
    settleBaseLevels(record);
    int added = 0;
    if (!runAutomaticItems(sheet, list, listBox, record, cancelled, added))
        return 0;
    // A cancel during the automatic items skips the dialog and goes straight to the removal.
    if (!cancelled && !steps.editEntry(record, cancelled))
        return 0;
    if (cancelled) {
        // The flag has to be set before the delete call for the delete to see it.
        record.flags2 |= kItem2DeleteAuto;
        deleteListItem(sheet, &list, record, nullptr, true, true);
        // Only the modified bit is restored; a sheet that was already modified stays so, and other
        // flags keep their present state.
        sheet.flags = (sheet.flags & ~kSheetModified) | modifiedBefore;
        return 1;
    }
    bool scriptCancelled = false;
    if (itemEditDlg(record) != kEditModeScript && hasText(record.extras().script) &&
        !steps.runScript(record, scriptCancelled))
        return 0;
    finishAdd(listBox, record, added);
    return 1;
}
