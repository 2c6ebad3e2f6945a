#include "core/ui/message_dialog.h"
#include "shell/ui/frame_window.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/startup.h"

#include <commctrl.h>

#include <cstdlib>
#include <ctime>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showState) {
    MessageDialogPresenter messageDialogs;
    setMessagePresenter(&messageDialogs);

    initShellState(instance);
    if (!registerWindowClasses())
        return 0;

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    InitCommonControls();
    if (!createFrameWindow(CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT))
        return 0;
    ShowWindow(shell.frameWindow, showState);
    UpdateWindow(shell.frameWindow);

    return runMessageLoop();
}
