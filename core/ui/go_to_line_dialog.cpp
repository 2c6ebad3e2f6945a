/*
 * Runs the dialog around a request on the caller's stack. Its address travels as the init
 * parameter into the dialog's DWLP_USER slot, from which the handlers fetch it. OK hands the typed
 * number to the callback, whose answer decides whether the dialog closes.
 */
#include "core/ui/go_to_line_dialog.h"

#include "core/ui/modal_dialog.h"

namespace {

constexpr int kLineNumberEdit = 100;

struct GoToLineRequest {
    std::optional<UINT> offered;
    const GoToLine& goTo;
};

const GoToLineRequest& requestOf(HWND dialog) {
    return *reinterpret_cast<const GoToLineRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR onInit(HWND dialog, LPARAM lParam) {
    // This must come first, because requestOf dereferences the stored pointer.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    if (const std::optional<UINT> offered = requestOf(dialog).offered) {
        SetDlgItemInt(dialog, kLineNumberEdit, *offered, FALSE);
        SendDlgItemMessageA(dialog, kLineNumberEdit, EM_SETSEL, 0, -1);
    }
    return TRUE;
}

void goToTypedLine(HWND dialog) {
    BOOL read = FALSE;
    const UINT number = GetDlgItemInt(dialog, kLineNumberEdit, &read, FALSE);
    // An empty field, "-5" or a number too large for a UINT leaves read FALSE and arrives as 0,
    // just like a typed 0.
    if (requestOf(dialog).goTo(dialog, read ? number : 0))
        EndDialog(dialog, IDOK);
    else
        SendDlgItemMessageA(dialog, kLineNumberEdit, EM_SETSEL, 0, -1);
}

INT_PTR onCommand(HWND dialog, int id, int) {
    switch (id) {
    case IDOK:
        goToTypedLine(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void runGoToLineDialog(HWND owner, std::optional<UINT> offered, const GoToLine& goTo) {
    GoToLineRequest request{offered, goTo};
    runModalDialog(owner, "GOTOLINE", routedDlgProc<onInit, onCommand>,
                   reinterpret_cast<LPARAM>(&request));
}
