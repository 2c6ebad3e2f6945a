/*
 * Asks for a text and has an ItemFinder look for it, keeping the text for later searches. The
 * finder's address travels through the dialog's init parameter into its user data, where findText
 * picks it up on OK. findNextItem reuses the remembered text and opens the dialog only when there
 * is none.
 */
#include "items/ui/item_find_dialog.h"

#include "core/ui/dialog_controls.h"
#include "core/ui/modal_dialog.h"
#include "items/item_finder.h"
#include "resources/resource.h"

namespace {

constexpr DWORD kFindHelpContext = 197;

ItemFinder& finderOf(HWND dialog) {
    return *reinterpret_cast<ItemFinder*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    SetDlgItemTextA(dialog, IDC_FIND_TEXT, lastItemSearchText().c_str());
    // Selects the whole old text, so that typing replaces it.
    SendDlgItemMessageA(dialog, IDC_FIND_TEXT, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, IDC_FIND_TEXT));
    return FALSE;
}

void findText(HWND dialog) {
    // A reference to the remembered text itself, so the entry is kept for the next search even
    // when nothing is found.
    std::string& text = lastItemSearchText();
    getDlgItemCString(dialog, IDC_FIND_TEXT, text);
    // An empty text or a failed search leaves the dialog open for another try.
    if (!text.empty() && finderOf(dialog).findItem(text))
        EndDialog(dialog, IDOK);
}

INT_PTR onCommand(HWND dialog, int id, int) {
    switch (id) {
    case IDOK:
        findText(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kFindHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK findDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return routedDlgProc<onInitDialog, onCommand>(dialog, message, wParam, lParam);
}

} // namespace

bool runFindDialog(HWND owner, ItemFinder& finder) {
    return runModalDialog(owner, "Find", findDlgProc, reinterpret_cast<LPARAM>(&finder)) == IDOK;
}

bool findNextItem(HWND owner, ItemFinder& finder) {
    const std::string& text = lastItemSearchText();
    if (text.empty())
        return runFindDialog(owner, finder);
    return finder.findItem(text) == 1;
}
