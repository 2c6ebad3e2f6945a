#include "core/ui/message_box_presenter.h"

#include <windows.h>

int MessageBoxPresenter::present(const MessageRequest& request) {
    HWND owner = request.owner ? static_cast<HWND>(const_cast<void*>(request.owner)) : GetActiveWindow();
    int answer = MessageBoxA(owner, request.text.c_str(), request.caption.c_str(), request.type);
    return answer == 0 ? kAnswerNone : answer;
}
