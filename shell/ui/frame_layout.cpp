/*
 * Keeps the frame's child windows in step with its client size and with the user's preferences.
 * Whatever creates or destroys a bar here lays the frame out again at once, and layoutFrame works
 * from the handles in shell, where null means the bar takes no room. The main bar and status bar
 * follow the preferences, while the two editor bars are counted by their users.
 */
#include "shell/ui/frame_layout.h"

#include "core/preferences.h"
#include "resources/resource.h"
#include "shell/button_bars.h"
#include "shell/ui/button_bar.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/shortcut_window.h"
#include "shell/ui/status_bar.h"

#include <windows.h>

namespace {

void layoutFrameNow() {
    RECT client;
    GetClientRect(shell.frameWindow, &client);
    layoutFrame(client.right, client.bottom);
}

// The handle is cleared through the reference before the layout runs, because layoutFrame would
// otherwise still reserve a strip for the destroyed bar.
void destroyBar(HWND& bar) {
    DestroyWindow(bar);
    bar = nullptr;
    layoutFrameNow();
}

// A bar that several windows ask for lives while one of them still does.
void showSharedBar(HWND& bar, int& users, bool on, const char* bitmap,
                   std::vector<ButtonDef> (*buttons)()) {
    // With two windows asking, users goes 1, 2 and the bar is created once; the first release
    // leaves 1 and keeps it, the second reaches 0 and destroys it.
    if (on) {
        ++users;
        if (!bar) {
            bar = createButtonBar(shell.frameWindow, bitmap, buttons());
            layoutFrameNow();
        }
        return;
    }
    --users;
    if (bar && users < 1) {
        destroyBar(bar);
        users = 0;
    }
}

void checkMenuItem(HMENU menu, int id, bool on) {
    CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

} // namespace

// Were kButtonBarHeight 30 and the status bar 20 high, two button bars in a client 600 high would
// leave the rectangle from 60 to 580 for the shortcut window and the MDI client.
void layoutFrame(int clientWidth, int clientHeight) {
    int top = 0;
    for (HWND bar : {shell.mainBar, shell.dialogEditorBar, shell.printTemplateBar}) {
        if (!bar)
            continue;
        MoveWindow(bar, 0, top, clientWidth, kButtonBarHeight, TRUE);
        top += kButtonBarHeight;
    }
    int height = clientHeight;
    if (shell.statusBar) {
        int barHeight = statusBarHeight();
        MoveWindow(shell.statusBar, 0, clientHeight - barHeight, clientWidth, barHeight, TRUE);
        height -= barHeight;
    }
    RECT rest{0, top, clientWidth, height};
    placeShortcutWindow(rest);
    if (shell.mdiClient)
        MoveWindow(shell.mdiClient, rest.left, rest.top, rest.right - rest.left,
                   rest.bottom - rest.top, TRUE);
}

HWND createMainButtonBar(HWND frame) {
    return createButtonBar(frame, "btnbar", mainBarButtons());
}

// Acts only where a preference and the matching handle disagree, so calling it with nothing
// changed does nothing.
void applyBarPreferences() {
    const Preferences& prefs = preferences();
    if (prefs.showButtonBar && !shell.mainBar) {
        shell.mainBar = createMainButtonBar(shell.frameWindow);
        layoutFrameNow();
    } else if (!prefs.showButtonBar && shell.mainBar) {
        destroyBar(shell.mainBar);
    }
    if (prefs.showStatusBar && !shell.statusBar) {
        createStatusBar(shell.frameWindow);
        layoutFrameNow();
        refreshStatusText();
    } else if (!prefs.showStatusBar && shell.statusBar) {
        DestroyWindow(shell.statusBar);
        layoutFrameNow();
    }
}

void showDialogEditorButtonBar(bool on) {
    showSharedBar(shell.dialogEditorBar, shell.dialogEditorBarUsers, on, "edbtnbar",
                  dialogEditorBarButtons);
}

void showPrintTemplateButtonBar(bool on) {
    showSharedBar(shell.printTemplateBar, shell.printTemplateBarUsers, on, "epbtnbar",
                  printTemplateBarButtons);
}

void showBackgroundContextMenu(int screenX, int screenY) {
    UniqueMenu menu(LoadMenuA(shell.instance, "ToolsContext"));
    if (!menu)
        return;
    // TrackPopupMenu needs a popup, so the first submenu of the loaded menu is shown. The chosen
    // item reaches the frame as an ordinary WM_COMMAND.
    HMENU popup = GetSubMenu(menu.get(), 0);
    checkMenuItem(popup, IDM_STATUS_BAR, preferences().showStatusBar);
    checkMenuItem(popup, IDM_BUTTON_BAR, preferences().showButtonBar);
    checkMenuItem(popup, IDM_SHOW_SHORTCUTS, shortcutWindowShown());
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, screenX, screenY, 0, shell.frameWindow, nullptr);
}
