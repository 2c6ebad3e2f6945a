/*
 * Maps a control window back to the dialog record's item that it shows, by walking the linked
 * chain of items that starts at the record. The focus lookup first makes sure that the focused
 * control is a direct child of the dialog's window, then runs the same search.
 */
#include "sheetwindows/ui/focus_items.h"

#include "dialogs/ui/dialog_item_control.h"
#include "sheet/dialog_records.h"

DialogItem* findDlgItemByWindow(SheetDialogRecord& dialog, HWND control) {
    if (!control)
        return nullptr;
    // The control's user data names its item too, but a pointer from a
    // window is trusted only when the chain holds it.
    DialogItem* item = dialog.firstItem.get();
    for (; item; item = item->next.get())
        if (item->window == control)
            return item;
    // No item holds this window, so the control id counts places in the chain: the first id plus 2
    // steps over two items to the third. An id past the end of the chain runs out at null.
    int position = GetDlgCtrlID(control) - kFirstDlgItemControlId;
    if (position < 0)
        return nullptr;
    item = dialog.firstItem.get();
    for (; item && position > 0; --position)
        item = item->next.get();
    return item;
}

DialogItem* focusedDlgItem(SheetDialogRecord& dialog) {
    HWND focus = GetFocus();
    HWND window = static_cast<HWND>(dialog.window);
    if (!focus || !window || GetParent(focus) != window)
        return nullptr;
    return findDlgItemByWindow(dialog, focus);
}

bool isEditField(const DialogItem& item) {
    return item.kind == kDlgItemEditText || item.kind == kDlgItemEditVar;
}

void selectEditText(DialogItem& item) {
    HWND control = static_cast<HWND>(item.window);
    if (item.hasFlag(kDlgItemMultiLine))
        SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(item.selectionStart),
                     item.selectionEnd);
    else
        SendMessageA(control, EM_SETSEL, 0, -1);
}
