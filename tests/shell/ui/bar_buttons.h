#pragma once
// Pressing a button of the frame's main bar with the mouse, as a user does.

#include "shell/button_bars.h"
#include "shell/ui/shell_state.h"

#include <windows.h>

#include <vector>

// Clicks the main bar's button of the command; the bar sends the command
// only when the button is not greyed.
inline void pressMainBarButton(int commandId) {
    std::vector<ButtonDef> buttons = mainBarButtons();
    layoutBarButtons(buttons, 16);
    for (const ButtonDef& button : buttons) {
        if (button.commandId != commandId || !button.isButton())
            continue;
        const LPARAM centre = MAKELPARAM((button.rect.left + button.rect.right) / 2,
                                         (button.rect.top + button.rect.bottom) / 2);
        SendMessageA(shell.mainBar, WM_LBUTTONDOWN, MK_LBUTTON, centre);
        SendMessageA(shell.mainBar, WM_LBUTTONUP, 0, centre);
        return;
    }
}
