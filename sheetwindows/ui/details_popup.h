#pragma once
// The right-button menu "RichedTools" of a details window's text.

#include <windows.h>

// The menu with its entries enabled for the clipboard and the control; the
// caller destroys it. Null when it cannot be loaded.
HMENU makeDetailsPopup(HWND control);

// Lets the control open the menu on a right-button release: the control
// takes the focus, the caret moves under the pointer unless that lies in the
// selection, and the menu's commands go to the control's window.
void installDetailsPopup(HWND control);
