/*
 * Opens the entry dialog or script chosen for one list item and carries an accepted edit back to
 * the sheet. The item, its list and its sheet travel in an edit context that stays current for the
 * whole call, and its modified flag tells afterwards whether anything changed. After acceptance
 * the item's variables are hooked up again, its line is redrawn and the sheet is marked if needed.
 */
#include "items/ui/item_entry_edit.h"

#include "expr/symbol_table.h"
#include "items/edit_dialog_choice.h"
#include "items/item_script_runner.h"
#include "items/ui/item_entry_context.h"
#include "items/ui/item_entry_dialog.h"
#include "items/ui/item_entry_name_dialog.h"
#include "items/ui/item_entry_sublist_dialog.h"
#include "sheet/item_record.h"
#include "sheet/sheet_modified.h"
#include "valuation/item_values.h"
#include "valuation/list_totals.h"

namespace {

bool runScriptInsteadOfDialog(CharacterSheet& sheet, ItemRecord& item) {
    bool scriptCancelled = false;
    // A script that did not run counts as not accepted, just like one that was cancelled.
    return runListItemScript(sheet, item, scriptCancelled) && !scriptCancelled;
}

INT_PTR runChosenDialog(HWND owner, const EditDialogChoice& choice) {
    const char* name = choice.templateName.c_str();
    switch (choice.procedure) {
    case EditDialogProcedure::sublist:
        return runSublistEntryDialog(owner, name);
    case EditDialogProcedure::nameOnly:
        return runNameEntryDialog(owner, name);
    // The script and none choices do not get here: editListItem handles both itself.
    default:
        return runItemEntryDialog(owner, name);
    }
}

// The dialog may have bound the item's variables anew.
void reattachItemVariables(ItemRecord& item) {
    setChangeCallback(item.costVariable, onItemCostChanged, &item);
    setSymbolItem(item.costVariable, &item);
    setChangeCallback(item.valueVariable, onItemValueChanged, &item);
    setSymbolItem(item.valueVariable, &item);
}

} // namespace

int editListItem(HWND owner, CharacterSheet& sheet, SheetListRecord* list, ItemListBox* listBox,
                 int line, ItemRecord& item, bool& cancelled, bool centre) {
    // Must come before the dialogs run, since they take their item from the current context.
    ItemEditContextScope scope({listBox, list, line, &sheet, &item, nullptr, centre, false});
    // Set up front so that each early return below reports a cancel.
    cancelled = true;
    const EditDialogChoice choice = chooseEditDialog(item, list);
    bool accepted = false;
    if (choice.procedure == EditDialogProcedure::script)
        accepted = runScriptInsteadOfDialog(sheet, item);
    else if (choice.procedure == EditDialogProcedure::none)
        return 0; // the choice said why
    else
        accepted = runChosenDialog(owner, choice) == IDOK;
    if (!accepted)
        return 1;
    reattachItemVariables(item);
    redrawItemLine(item);
    if (itemEditContext().modified)
        markSheetModified(&sheet, 1);
    cancelled = false;
    return 1;
}
