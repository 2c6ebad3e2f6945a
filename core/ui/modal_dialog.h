#pragma once
// What every dialog of the program shares: the modal runner and the tail of
// every dialog procedure.

#include <windows.h>

// Runs the dialog template modally over the owner. While it runs the modeless
// item selection window cannot be used: the selection window itself, when it
// owns the dialog, else the frame is disabled. The window active before is
// made active again. The system's -1 when the dialog cannot be created.
INT_PTR runModalDialog(HWND owner, const char* templateName, DLGPROC procedure, LPARAM parameter);

// The handling every dialog procedure passes its messages on to: the dialog
// background colour, Help in common dialogs and the placement of a dialog
// opened over a window other than its parent.
INT_PTR commonDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog procedure of a dialog made of two handlers: WM_INITDIALOG goes to
// onInit, WM_COMMAND (id, notification) to onCommand, and what they do not
// take to commonDlgProc. Procedures with more messages end in it.
template <INT_PTR (*onInit)(HWND, LPARAM), INT_PTR (*onCommand)(HWND, int, int)>
INT_PTR CALLBACK routedDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return onInit(dialog, lParam);
    if (message == WM_COMMAND && onCommand(dialog, LOWORD(wParam), HIWORD(wParam)))
        return TRUE;
    return commonDlgProc(dialog, message, wParam, lParam);
}

// Puts the dialog at the offset (its template position in pixels) from the
// owner's client area, whichever window the system placed it over; pushed back
// inside the work area where it sticks out.
void moveDialogToOwner(HWND dialog, HWND owner, POINT offset);

// Opens a help context of the program help file.
void showHelpContext(DWORD context);

// The message a common dialog's Help button sends its owner.
UINT commonDialogHelpMessage();

// The help context that message opens: whoever shows a common dialog sets it
// first.
void setCommonDialogHelpContext(DWORD context);
DWORD commonDialogHelpContext();
