#include "scripts/ui/running_script_pump.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/ui/frame_services.h"
#include "core/ui/program_context.h"
#include "scripts/script_state.h"
#include "scripts/ui/conversion_progress_window.h"
#include "scripts/ui/script_debugger_window.h"
#include "scripts/ui/user_progress_window.h"

#include <dde.h>

#include <vector>

namespace {

// Often enough that a key or a repaint is answered at once; seldom enough
// that a tight loop does not spend its time asking the window server.
constexpr DWORD kDrainMilliseconds = 30;
// A script that ends sooner shows no busy sign at all.
constexpr DWORD kBusySignMilliseconds = 300;
// A window that posts to itself while drawing must not hold the script.
constexpr int kMaxMessagesPerDrain = 500;

// A click or a drag means what it means where the pointer is now: one made
// while the script runs is not replayed later.
bool isMouseInput(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// Commands, drops, conversations and the program's own messages wait until
// the run has ended: they may change or close what the script works on.
// Keys wait too, so that what the user types ahead is not lost.
bool waitsForTheRun(UINT message) {
    return message == WM_COMMAND || message == WM_SYSCOMMAND || message == WM_CLOSE ||
           message == WM_DROPFILES || (message >= WM_DDE_FIRST && message <= WM_DDE_LAST) ||
           (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message >= WM_USER;
}

// The frame's close box, Alt+F4 and a close from outside (a window manager
// posts the system command).
bool isFrameCloseRequest(const MSG& message) {
    HWND frame = programContext().frameWindow;
    if (frame == nullptr || message.hwnd == nullptr)
        return false;
    switch (message.message) {
    case WM_CLOSE:
        return message.hwnd == frame;
    case WM_SYSCOMMAND:
        return message.hwnd == frame && (message.wParam & 0xFFF0) == SC_CLOSE;
    case WM_NCLBUTTONDOWN:
        return message.hwnd == frame && message.wParam == HTCLOSE;
    case WM_SYSKEYDOWN:
        return message.wParam == VK_F4 && GetAncestor(message.hwnd, GA_ROOT) == frame;
    default:
        return false;
    }
}

bool isStopKey(const MSG& message) {
    return message.message == WM_KEYDOWN &&
           (message.wParam == VK_ESCAPE || message.wParam == VK_CANCEL);
}

// The progress windows and the debugger belong to the run.
bool isScriptWindow(HWND window) {
    HWND root = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
    return root != nullptr && (root == userProgressWindow() || root == conversionProgressWindow() ||
                               root == scriptDebuggerWindow());
}

void dispatch(MSG& message) {
    HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (isScriptWindow(root) && IsDialogMessageA(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

} // namespace

bool RunningScriptPump::pump() {
    pumpUserProgress();
    pumpConversionProgress();
    const DWORD now = GetTickCount();
    if (!running_) {
        running_ = true;
        started_ = lastDrain_ = now;
        return false;
    }
    if (now - lastDrain_ < kDrainMilliseconds)
        return false;
    lastDrain_ = now;
    if (!signShown_ && now - started_ >= kBusySignMilliseconds)
        showBusySign();
    return drain();
}

void RunningScriptPump::end() {
    running_ = false;
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        if (HWND frame = programContext().frameWindow)
            PostMessageA(frame, WM_CLOSE, 0, 0);
    }
    if (!signShown_)
        return;
    signShown_ = false;
    showHourglass(false);
    showStatusText(IDS_DEFAULT_STATUS);
}

bool RunningScriptPump::drain() {
    std::vector<MSG> waiting;
    bool stop = false;
    bool closeRequested = false;
    MSG message;
    for (int i = 0; i < kMaxMessagesPerDrain && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);
         ++i) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (isStopKey(message)) {
            stop = true;
            break;
        }
        if (isFrameCloseRequest(message)) {
            closeRequested = true;
            continue;
        }
        if (isScriptWindow(message.hwnd))
            dispatch(message);
        else if (waitsForTheRun(message.message))
            waiting.push_back(message);
        else if (!isMouseInput(message.message))
            dispatch(message);
    }
    // Asked before the held messages go back, so that the question's own
    // message loop does not deliver them while the script still runs.
    if (closeRequested && !stop)
        stop = stopToClose();
    // Back in the queue, in their order, behind what came meanwhile.
    for (const MSG& held : waiting)
        if (held.hwnd != nullptr)
            PostMessageA(held.hwnd, held.message, held.wParam, held.lParam);
        else
            PostThreadMessageA(GetCurrentThreadId(), held.message, held.wParam, held.lParam);
    return stop;
}

bool RunningScriptPump::stopToClose() {
    if (!closeAfterRun_) {
        const int answer = showMessageCaption(programContext().frameWindow, "Script Running",
                                              kMessageYesNo | kMessageQuestion,
                                              "The script %s is still running. Stop it and exit?",
                                              scriptRunState().scriptName.c_str());
        closeAfterRun_ = answer == kAnswerYes;
    }
    return closeAfterRun_;
}

void RunningScriptPump::showBusySign() {
    signShown_ = true;
    showHourglass(true);
    showStatusMessage("A script is running. Press Esc to stop it.");
}
