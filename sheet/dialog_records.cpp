/*
 * Frees item chains and tells item kinds from other numbers.
 */
#include "sheet/dialog_records.h"

DialogItem::~DialogItem() {
    // Unlinking in a loop avoids one nested destructor call per item, which could exhaust the
    // stack.
    std::unique_ptr<DialogItem> rest = std::move(next);
    while (rest)
        rest = std::move(rest->next);
}

bool isDialogItemKind(int32_t kind) {
    switch (kind) {
    case kDlgItemList:
    case kDlgItemFormula:
    case kDlgItemText:
    case kDlgItemCheckbox:
    case kDlgItemEditText:
    case kDlgItemGroupBox:
    case kDlgItemEditVar:
    case kDlgItemComboBox:
    case kDlgItemPicture:
    case kDlgItemButton:
    case kDlgItemDispBm:
        return true;
    default:
        return false;
    }
}
