/*
 * Switches a dialog's direct child windows on or off together, sparing one.
 */
#include "files/ui/control_enabling.h"

void enableControlsExcept(HWND dialog, bool enable, HWND except) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (child != except)
            EnableWindow(child, enable);
}
