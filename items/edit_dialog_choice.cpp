/*
 * Picks the dialog template and procedure for a record, sublists by their cost flag and items by
 * their effective edit mode. Every call first forgets the item last asked about, whatever the
 * outcome.
 */
#include "items/edit_dialog_choice.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/item_checks.h"

int effectiveEditMode(const ItemRecord& item, const SheetListRecord* list) {
    const int mode = itemEditDlg(item);
    return mode == 0 && list ? list->editDlg() : mode;
}

EditDialogChoice chooseEditDialog(const ItemRecord& item, const SheetListRecord* list) {
    forgetLastAskedItem();
    if (item.kind == kItemKindSublist) {
        return {item.hasFlag(kItemSetListCost) ? "SublistCostDlg" : "SublistDlg",
                EditDialogProcedure::sublist};
    }
    if (item.kind != kItemKindItem) {
        showMessage("Undefined item type: %d", item.kind);
        return {};
    }
    // Indexed by edit mode, 0 to 5. Slot 1 is a placeholder, since mode 1 returns its own template
    // before the table is read.
    static const char* const univarTemplates[] = {"UnivarDlg",        "",
                                                  "itemEditOptOnly",  "itemEditLevOnly",
                                                  "itemEditCostOnly", "itemEditNoCost"};
    switch (const int mode = effectiveEditMode(item, list)) {
    case 1:
        return {"editNameOnly", EditDialogProcedure::nameOnly};
    // Mode 0 arrives here when neither the item nor a list sets one, and gets the general
    // "UnivarDlg".
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
        return {univarTemplates[mode], EditDialogProcedure::univar};
    case kEditModeScript:
        return {"", EditDialogProcedure::script};
    default:
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Edit", 1259);
        return {};
    }
}
