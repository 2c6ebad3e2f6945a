/*
 * Installs a message hook on the current thread that catches F1 while a dialog is handling
 * messages, and posts a help command to the dialog instead.
 */
#include "shell/ui/help_hook.h"

#include "resources/resource.h"
#include "shell/ui/shell_state.h"

namespace {

constexpr WPARAM kShiftHelpCommand = 98;

// The dialog's top-level window: the first window up the chain that is not
// a child, or the last one reached.
HWND dialogWindowOf(HWND window) {
    // GetParent also returns the owner of a popup, so the child style is tested first to stop at
    // the dialog itself.
    while ((GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) && GetParent(window))
        window = GetParent(window);
    return window;
}

} // namespace

LRESULT CALLBACK msgFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && message && message->message == WM_KEYDOWN &&
        message->wParam == VK_F1) {
        bool shift = GetKeyState(VK_SHIFT) < 0;
        PostMessageA(dialogWindowOf(message->hwnd), WM_COMMAND,
                     shift ? kShiftHelpCommand : IDC_HELP_BUTTON, 0);
        // A nonzero result swallows the key press, so the focused control never sees it.
        return 1;
    }
    return CallNextHookEx(shell.helpHook.get(), code, wParam, lParam);
}

int installHelpHook() {
    shell.helpHook.reset(
        SetWindowsHookExA(WH_MSGFILTER, msgFilterHook, nullptr, GetCurrentThreadId()));
    return shell.helpHook ? 1 : 0;
}

int removeHelpHook() {
    shell.helpHook.reset();
    return 1;
}
