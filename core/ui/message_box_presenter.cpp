/*
 * Shows a message request in the system message box over the request's window, or else the active
 * one, and polls the Cancel key, dropping queued key presses when it is down.
 */
#include "core/ui/message_box_presenter.h"

#include <windows.h>

int MessageBoxPresenter::present(const MessageRequest& request) {
    HWND owner =
        request.owner ? static_cast<HWND>(const_cast<void*>(request.owner)) : GetActiveWindow();
    int answer = MessageBoxA(owner, request.text.c_str(), request.caption.c_str(), request.type);
    return answer == 0 ? kAnswerNone : answer;
}

bool MessageBoxPresenter::takeCancelKey() {
    if (!(GetAsyncKeyState(VK_CANCEL) & 0x8000))
        return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
    }
    return true;
}
