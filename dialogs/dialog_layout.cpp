#include "dialogs/dialog_layout.h"

#include "sheet/dialog_records.h"

#include <algorithm>

bool isInputDlgItemKind(int32_t kind) {
    switch (kind) {
    case kDlgItemList:
    case kDlgItemCheckbox:
    case kDlgItemEditText:
    case kDlgItemEditVar:
    case kDlgItemComboBox:
    case kDlgItemButton:
        return true;
    default:
        return false;
    }
}

bool editControlIsMultiLine(int height, int charHeight) {
    return height >= 2 * charHeight + 8;
}

int listControlHeight(int height, int charHeight) {
    return std::max(height, charHeight + 9);
}

DialogItem* dlgItemFromPoint(SheetDialogRecord& dialog, int x, int y, int* index) {
    DialogItem* found = nullptr;
    int position = 0;
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get(), ++position) {
        if (x >= item->x && x < item->x + item->width && y >= item->y &&
            y < item->y + item->height) {
            found = item;
            if (index)
                *index = position;
        }
    }
    return found;
}
