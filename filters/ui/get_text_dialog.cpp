/*
 * Shows one edit field under a caption and returns what the user typed. askTextInDialog wraps
 * prompt and text in a TextQuestion on its own stack, which works because the dialog is modal and
 * ends before the function returns. The handlers reach it through DWLP_USER.
 */
#include "filters/ui/get_text_dialog.h"

#include "core/ui/dialog_controls.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "resources/resource.h"

#include <windows.h>

namespace {

// The topic on the filters that ask.
constexpr DWORD kGetTextHelpContext = 156;

struct TextQuestion {
    std::string prompt;
    std::string text;
};

TextQuestion* questionOf(HWND dialog) {
    return reinterpret_cast<TextQuestion*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR onInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const TextQuestion& question = *reinterpret_cast<TextQuestion*>(lParam);
    SetWindowTextA(dialog, question.prompt.c_str());
    SetDlgItemTextA(dialog, IDC_GET_TEXT, question.text.c_str());
    centerWindow(dialog);
    HWND edit = GetDlgItem(dialog, IDC_GET_TEXT);
    SetFocus(edit);
    // The whole text starts out selected, so typing replaces the suggested answer at once.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return FALSE; // the focus is set
}

INT_PTR onCommand(HWND dialog, int id, int) {
    switch (id) {
    case IDOK:
        // Read while the dialog's controls still exist, before it is ended.
        questionOf(dialog)->text = dialogItemText(dialog, IDC_GET_TEXT);
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kGetTextHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

bool askTextInDialog(const std::string& prompt, std::string& text) {
    // The dialog edits a copy, and the caller's text is assigned only after OK, so Cancel leaves
    // it as it was.
    TextQuestion question{prompt, text};
    if (runModalDialog(GetActiveWindow(), "GetTextDialog", routedDlgProc<onInit, onCommand>,
                       reinterpret_cast<LPARAM>(&question)) != IDOK)
        return false;
    text = question.text;
    return true;
}
