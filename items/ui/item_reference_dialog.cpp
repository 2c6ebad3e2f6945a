/*
 * Lets the user pick one of the request's candidate items from a list box. The state sits on the
 * caller's stack and is reached through DWLP_USER. Each list line carries its ItemRecord pointer
 * as item data, and OK or a double click copies that pointer into the state before the dialog
 * ends.
 */
#include "items/ui/item_reference_dialog.h"

#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "resources/resource.h"
#include "sheet/item_record.h"

namespace {

constexpr DWORD kItemReferenceHelpContext = 199;

struct ItemReferenceDialog {
    const ItemReferenceRequest* request = nullptr;
    ItemRecord* chosen = nullptr;
};

ItemReferenceDialog& stateOf(HWND dialog) {
    return *reinterpret_cast<ItemReferenceDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const ItemReferenceRequest& request = *reinterpret_cast<ItemReferenceDialog*>(lParam)->request;
    SetWindowTextA(dialog, request.title.c_str());
    HWND list = GetDlgItem(dialog, IDC_AUTO_LIST);
    for (ItemRecord* item : request.candidates) {
        // LB_ADDSTRING returns the index the line got, which stays right even in a list box that
        // sorts; a counter of its own would not.
        const LRESULT line = SendMessageA(
            list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(textOrEmpty(item->name).c_str()));
        SendMessageA(list, LB_SETITEMDATA, line, reinterpret_cast<LPARAM>(item));
    }
    // OK starts disabled; the first selection change in the list enables it.
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    centerWindow(dialog);
    SetFocus(list);
    // FALSE keeps the focus just set on the list; TRUE would let the dialog manager choose the
    // control.
    return FALSE;
}

void takeSelectedItem(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_AUTO_LIST);
    const LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // LB_ERR means that no line is selected; the dialog still ends with OK, but with a null item.
    stateOf(dialog).chosen =
        line == LB_ERR ? nullptr
                       : reinterpret_cast<ItemRecord*>(SendMessageA(list, LB_GETITEMDATA, line, 0));
    EndDialog(dialog, kQuestionOk);
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDOK:
        takeSelectedItem(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, kQuestionCancel);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kItemReferenceHelpContext);
        return TRUE;
    case IDC_AUTO_LIST:
        if (notification == LBN_SELCHANGE)
            EnableWindow(GetDlgItem(dialog, IDOK),
                         SendDlgItemMessageA(dialog, IDC_AUTO_LIST, LB_GETCOUNT, 0, 0) > 0);
        else if (notification == LBN_DBLCLK)
            takeSelectedItem(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int runItemReferenceDialog(HWND owner, const ItemReferenceRequest& request, ItemRecord*& chosen) {
    ItemReferenceDialog state{&request, nullptr};
    const INT_PTR result =
        runModalDialog(owner, "GetItemRef", routedDlgProc<onInitDialog, onCommand>,
                       reinterpret_cast<LPARAM>(&state));
    // Every other result becomes a cancel and leaves chosen as it was.
    if (result != kQuestionOk)
        return kQuestionCancel;
    chosen = state.chosen;
    return kQuestionOk;
}
