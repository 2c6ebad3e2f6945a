/*
 * Keeps the dialog background in the shell state, which owns the brush; callers borrow it, and get
 * null while the background is off.
 */
#include "shell/ui/dialog_background.h"

#include "shell/ui/shell_state.h"

void setDialogBackground(bool on, COLORREF colour) {
    shell.dialogBackground = on;
    shell.dialogColour = on ? colour : kDefaultDialogColour;
    shell.dialogBrush.reset(CreateSolidBrush(shell.dialogColour));
}

HBRUSH dialogBackgroundBrush() {
    return shell.dialogBackground ? shell.dialogBrush.get() : nullptr;
}

COLORREF dialogBackgroundColour() {
    return shell.dialogColour;
}
