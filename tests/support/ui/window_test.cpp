/*
 * Runs the message queue of the calling thread for tests and reads back the state of windows and
 * pointer.
 */
#include "tests/support/ui/window_test.h"

void pumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The quit message is already off the queue; posting it again leaves it for
            // takeQuitMessage or an outer loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool takeQuitMessage(int& code) {
    MSG message;
    // Messages ahead of the quit message are dispatched on the way.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            code = static_cast<int>(message.wParam);
            return true;
        }
        DispatchMessageA(&message);
    }
    return false;
}

std::string windowClassName(HWND window) {
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string windowText(HWND window) {
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

void restPointerAt(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    POINT now{};
    // Ten readings in a row must match, 10 ms apart; after 400 rounds, at least four seconds, it
    // returns without telling the caller.
    for (int tries = 0, steady = 0; tries < 400 && steady < 10; ++tries) {
        pumpMessages();
        if (GetCursorPos(&now) && now.x == screen.x && now.y == screen.y) {
            ++steady;
        } else {
            steady = 0;
            SetCursorPos(screen.x, screen.y);
        }
        Sleep(10);
    }
}
