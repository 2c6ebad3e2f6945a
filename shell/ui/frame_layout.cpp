#include "shell/ui/frame_layout.h"

#include "core/preferences.h"
#include "resources/resource.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/status_bar.h"

#include <windows.h>

void layoutFrame(int clientWidth, int clientHeight) {
    int top = 0;
    int height = clientHeight;
    if (shell.statusBar) {
        int barHeight = statusBarHeight();
        MoveWindow(shell.statusBar, 0, clientHeight - barHeight, clientWidth, barHeight, TRUE);
        height -= barHeight;
    }
    if (shell.mdiClient)
        MoveWindow(shell.mdiClient, 0, top, clientWidth, height - top, TRUE);
}

static void layoutFrameNow() {
    RECT client;
    GetClientRect(shell.frameWindow, &client);
    layoutFrame(client.right, client.bottom);
}

void applyBarPreferences() {
    bool wanted = preferences().showStatusBar;
    if (wanted && !shell.statusBar) {
        createStatusBar(shell.frameWindow);
        layoutFrameNow();
        refreshStatusText();
    } else if (!wanted && shell.statusBar) {
        DestroyWindow(shell.statusBar);
        layoutFrameNow();
    }
}

void showBackgroundContextMenu(int screenX, int screenY) {
    UniqueMenu menu(LoadMenuA(shell.instance, "ToolsContext"));
    if (!menu)
        return;
    HMENU popup = GetSubMenu(menu.get(), 0);
    CheckMenuItem(popup, IDM_STATUS_BAR,
                  MF_BYCOMMAND | (preferences().showStatusBar ? MF_CHECKED : MF_UNCHECKED));
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, screenX, screenY, 0, shell.frameWindow, nullptr);
}
