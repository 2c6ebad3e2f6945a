/*
 * Asks for an option's value in a combo box that offers the request's entries and also takes typed
 * text. The state lives on the caller's stack and is reached through DWLP_USER. OK takes the text
 * of the edit field, a double click takes the listed line, and both go through takeValue, which
 * stores the value before it ends the dialog.
 */
#include "items/ui/option_value_dialog.h"

#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "resources/resource.h"

#include <algorithm>

namespace {

struct OptionValueDialog {
    const OptionValueRequest* request = nullptr;
    std::string value;
};

OptionValueDialog& stateOf(HWND dialog) {
    return *reinterpret_cast<OptionValueDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

std::string comboText(HWND dialog) {
    // Room for 255 characters and the terminating null; longer text is cut.
    char text[256] = "";
    GetDlgItemTextA(dialog, IDC_AUTO_LIST, text, sizeof text);
    return text;
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const OptionValueRequest& request = *reinterpret_cast<OptionValueDialog*>(lParam)->request;
    SetWindowTextA(dialog, request.title.c_str());
    for (const std::string& entry : request.entries)
        SendDlgItemMessageA(dialog, IDC_AUTO_LIST, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(entry.c_str()));
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the first entry is shown while OK stays disabled
    // until the user selects or types.
    SendDlgItemMessageA(dialog, IDC_AUTO_LIST, CB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    centerWindow(dialog);
    return TRUE;
}

// The text of the line just selected: the edit field follows the list only
// after the notification.
std::string selectedText(HWND dialog) {
    const LRESULT index = SendDlgItemMessageA(dialog, IDC_AUTO_LIST, CB_GETCURSEL, 0, 0);
    // No listed line is selected, for instance after typing, so the edit field is the source.
    if (index < 0)
        return comboText(dialog);
    const LRESULT length = SendDlgItemMessageA(dialog, IDC_AUTO_LIST, CB_GETLBTEXTLEN, index, 0);
    // An error length is negative and becomes 0. The null that CB_GETLBTEXT appends falls on the
    // string's own terminator.
    std::string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)), '\0');
    SendDlgItemMessageA(dialog, IDC_AUTO_LIST, CB_GETLBTEXT, index,
                        reinterpret_cast<LPARAM>(text.data()));
    // The reported length may exceed the text, so the result ends at the first null.
    return text.c_str();
}

void takeValue(HWND dialog, const std::string& value) {
    stateOf(dialog).value = value;
    EndDialog(dialog, kQuestionOk);
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDOK:
        takeValue(dialog, comboText(dialog));
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, kQuestionCancel);
        return TRUE;
    case IDC_HELP_BUTTON:
        return TRUE; // no help page
    case IDC_AUTO_LIST:
        if (notification == CBN_SELCHANGE)
            EnableWindow(GetDlgItem(dialog, IDOK), !selectedText(dialog).empty());
        else if (notification == CBN_EDITCHANGE)
            EnableWindow(GetDlgItem(dialog, IDOK), !comboText(dialog).empty());
        else if (notification == CBN_DBLCLK)
            takeValue(dialog, selectedText(dialog));
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int runOptionValueDialog(HWND owner, const OptionValueRequest& request, std::string& value) {
    OptionValueDialog state{&request, {}};
    const INT_PTR result =
        runModalDialog(owner, "SelOptVal", routedDlgProc<onInitDialog, onCommand>,
                       reinterpret_cast<LPARAM>(&state));
    // Every other result becomes a cancel and leaves value as it was.
    if (result != kQuestionOk)
        return kQuestionCancel;
    value = state.value;
    return kQuestionOk;
}
