/*
 * Runs a modal dialog that edits one name in the caller's string. The string's address arrives as
 * the init parameter, is kept in the dialog's user data and is reached from there through nameOf.
 * The string changes only on OK with text in the box.
 */
#include "datasheets/ui/option_list_name_dialog.h"

#include "core/ui/modal_dialog.h"
#include "resources/resource.h"

namespace {

constexpr int kName = 101;
// Excludes the terminator: the box accepts 127 typed characters and the buffer in onCommand holds
// 128.
constexpr int kMaxName = 127;
constexpr DWORD kHelpContext = 142;

std::string& nameOf(HWND dialog) {
    return *reinterpret_cast<std::string*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR onInit(HWND dialog, LPARAM parameter) {
    // Must come first, since nameOf below reads this slot.
    SetWindowLongPtrA(dialog, DWLP_USER, parameter);
    SendDlgItemMessageA(dialog, kName, EM_LIMITTEXT, kMaxName, 0);
    SetDlgItemTextA(dialog, kName, nameOf(dialog).c_str());
    EnableWindow(GetDlgItem(dialog, IDOK), !nameOf(dialog).empty());
    return TRUE;
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case kName:
        if (notification == EN_CHANGE)
            EnableWindow(GetDlgItem(dialog, IDOK),
                         GetWindowTextLengthA(GetDlgItem(dialog, kName)) > 0);
        return TRUE;
    case IDOK: {
        char name[kMaxName + 1] = "";
        GetDlgItemTextA(dialog, kName, name, sizeof name);
        // An empty box keeps the dialog open and the caller's string as it was.
        if (!*name)
            return TRUE;
        nameOf(dialog) = name;
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK editOptionListDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return routedDlgProc<onInit, onCommand>(dialog, message, wParam, lParam);
}

bool runOptionListNameDialog(HWND owner, std::string& name) {
    return runModalDialog(owner, "EditOptionList", editOptionListDlgProc,
                          reinterpret_cast<LPARAM>(&name)) == IDOK;
}
