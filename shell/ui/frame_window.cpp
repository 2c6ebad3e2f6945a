#include "shell/ui/frame_window.h"

#include "core/messages.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/wait_cursor.h"

#include <shellapi.h>

namespace {

HWND createMdiClient(HWND frame) {
    CLIENTCREATESTRUCT client{};
    client.hWindowMenu = nullptr;
    client.idFirstChild = kFirstMdiChildId;
    return CreateWindowExA(0, "MDICLIENT", nullptr,
                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0,
                           0, 0, frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMdiClientId)),
                           shell.instance, &client);
}

LRESULT onCreate(HWND frame) {
    DragAcceptFiles(frame, TRUE);
    shell.mdiClient = createMdiClient(frame);
    return shell.mdiClient ? 0 : -1;
}

LRESULT onSetCursor(HWND frame, WPARAM wParam, LPARAM lParam) {
    if (!waitCursorShown())
        return DefFrameProcA(frame, shell.mdiClient, WM_SETCURSOR, wParam, lParam);
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    return TRUE;
}

LRESULT onDestroy() {
    shell.frameWindow = nullptr;
    shell.mdiClient = nullptr;
    PostQuitMessage(0);
    return 0;
}

} // namespace

LRESULT CALLBACK frameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return onCreate(window);
    case WM_DESTROY:
        return onDestroy();
    case WM_SETCURSOR:
        return onSetCursor(window, wParam, lParam);
    default:
        return DefFrameProcA(window, shell.mdiClient, message, wParam, lParam);
    }
}

int registerWindowClasses() {
    WNDCLASSA frameClass{};
    frameClass.style = CS_HREDRAW | CS_VREDRAW;
    frameClass.lpfnWndProc = frameWndProc;
    frameClass.hInstance = shell.instance;
    frameClass.hIcon = LoadIconA(shell.instance, MAKEINTRESOURCEA(1));
    frameClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    frameClass.lpszClassName = shell.mainSectionName.c_str();
    if (!RegisterClassA(&frameClass)) {
        showMessage("Error registering classes: error code %ld", static_cast<long>(GetLastError()));
        return 0;
    }
    return 1;
}

HWND createFrameWindow(int x, int y, int width, int height) {
    shell.frameWindow = CreateWindowExA(0, shell.mainSectionName.c_str(), shell.windowTitle.c_str(),
                                        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, width, height,
                                        nullptr, nullptr, shell.instance, nullptr);
    return shell.frameWindow;
}
