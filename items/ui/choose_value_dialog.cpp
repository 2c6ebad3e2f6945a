/*
 * Shows a modal list of text values and hands the selected one to the request that supplied them.
 * The request's address arrives as the dialog's init parameter and is kept in DWLP_USER, where
 * later commands read it back. OK and a double-click share one step, which closes the dialog only
 * when the request accepts the text.
 */
#include "items/ui/choose_value_dialog.h"

#include "core/text_trim.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "resources/resource.h"

namespace {

constexpr DWORD kChooseValueHelpContext = 200;

const ValueRequest& requestOf(HWND dialog) {
    return *reinterpret_cast<const ValueRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    // requestOf dereferences this slot, so it is filled before anything else happens.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const ValueRequest& request = *reinterpret_cast<const ValueRequest*>(lParam);
    SetDlgItemTextA(dialog, IDC_AUTO_PROMPT, trimWhiteSpace(request.prompt).c_str());
    HWND list = GetDlgItem(dialog, IDC_AUTO_LIST);
    for (const std::string& value : request.values)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(value.c_str()));
    // Nothing is selected yet; the first LBN_SELCHANGE turns OK on.
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    centerWindow(dialog);
    SetFocus(list);
    // FALSE keeps the focus just set on the list instead of the dialog manager's default control.
    return FALSE;
}

// The selected value goes to the request; a value it refuses keeps the
// dialog open.
void takeSelectedValue(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_AUTO_LIST);
    const LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (line == LB_ERR)
        return;
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, line, 0);
    // One character more than the length, for the null that LB_GETTEXT writes: a value of 3
    // characters gets 4. A negative length (LB_ERR) counts as 0.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, line, reinterpret_cast<LPARAM>(text.data()));
    // Drops the terminating null so that the request compares and stores the bare text.
    text.resize(text.find('\0'));
    if (requestOf(dialog).accept(text))
        EndDialog(dialog, kQuestionOk);
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDOK:
        takeSelectedValue(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, kQuestionCancel);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kChooseValueHelpContext);
        return TRUE;
    case IDC_AUTO_LIST:
        if (notification == LBN_SELCHANGE)
            EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
        else if (notification == LBN_DBLCLK)
            takeSelectedValue(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int runChooseValueDialog(HWND owner, const ValueRequest& request) {
    const INT_PTR result = runModalDialog(owner, "SetValue", routedDlgProc<onInitDialog, onCommand>,
                                          reinterpret_cast<LPARAM>(&request));
    // Whatever else the dialog returns counts as a cancel.
    return result == kQuestionOk ? kQuestionOk : kQuestionCancel;
}
