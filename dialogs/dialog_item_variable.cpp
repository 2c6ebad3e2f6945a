/*
 * Decides which kinds of item carry a variable and turns an item's current state into the text a
 * new variable starts from.
 */
#include "dialogs/dialog_item_variable.h"

bool dialogItemKindHasVariable(int kind) {
    switch (kind) {
    case kDlgItemList:
    case kDlgItemFormula:
    case kDlgItemCheckbox:
    case kDlgItemEditVar:
    case kDlgItemComboBox:
    case kDlgItemButton:
    case kDlgItemDispBm:
        return true;
    default:
        return false;
    }
}

std::string dialogItemShownValue(const DialogItem& item) {
    switch (item.kind) {
    case kDlgItemCheckbox:
        return std::to_string(item.checkState);
    case kDlgItemButton:
        return "0";
    case kDlgItemList:
        // std::to_string writes six decimals: a total of 12.5 gives "12.500000".
        return std::to_string(item.list ? item.list->total : 0.0);
    default:
        return textOrEmpty(item.text);
    }
}
