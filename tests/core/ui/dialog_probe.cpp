/*
 * Lets a test act on a modal dialog while the call that opened it is still blocked.
 * probeModalDialog stores the probe and starts a thread timer, then opens the dialog, whose
 * message loop delivers the timer. The timer finds the dialog, runs the probe once and posts the
 * command it returns. The remaining functions help probes to read controls and send notifications.
 */
#include "tests/core/ui/dialog_probe.h"

#include "core/ui/window_ops.h"
#include "tests/support/ui/window_test.h"

#include <string>
#include <utility>

namespace {

std::function<int(HWND)> currentProbe;
// A modeless dialog that findDialog must skip, set by probeModalDialogBeside for the length of one
// call.
HWND passedOver = nullptr;

BOOL CALLBACK findDialog(HWND window, LPARAM found) {
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    // #32770 is the window class of Windows dialogs. Requiring an enabled window passes over a
    // dialog that is locked by another one above it.
    if (std::string(name) == "#32770" && IsWindowVisible(window) && IsWindowEnabled(window) &&
        window != passedOver) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK probeTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = findOpenDialog();
    // Nothing is open yet: the timer keeps running and looks again at its next tick.
    if (!dialog || !currentProbe)
        return;
    // Stopped before the probe runs, since a message loop inside the probe would otherwise start
    // it again.
    KillTimer(nullptr, timer);
    // A copy: a probe may probe a dialog it opens, which replaces the current one.
    const std::function<int(HWND)> probe = currentProbe;
    int command = probe(dialog);
    // Posted rather than sent, so the probe has returned before the dialog ends. A probe returning
    // 0 posts nothing.
    if (command)
        PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

BOOL CALLBACK findText(HWND control, LPARAM wanted) {
    auto* search = reinterpret_cast<std::pair<const char*, bool>*>(wanted);
    search->second = windowText(control) == search->first;
    // FALSE ends the enumeration at the first match, so a later control cannot overwrite the
    // result.
    return !search->second;
}

} // namespace

HWND findOpenDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

INT_PTR probeModalDialog(const std::function<INT_PTR()>& open,
                         const std::function<int(HWND dialog)>& probe) {
    currentProbe = probe;
    // Without a window Windows chooses the timer's id, which is needed to stop it.
    UINT_PTR timer = SetTimer(nullptr, 0, 10, probeTimer);
    INT_PTR result = open();
    // Covers the case where open returns without a dialog ever having been found.
    KillTimer(nullptr, timer);
    currentProbe = nullptr;
    return result;
}

INT_PTR probeModalDialogBeside(HWND modeless, const std::function<INT_PTR()>& open,
                               const std::function<int(HWND dialog)>& probe) {
    passedOver = modeless;
    const INT_PTR result = probeModalDialog(open, probe);
    passedOver = nullptr;
    return result;
}

bool controlVisible(HWND dialog, int id) {
    return IsWindowVisible(GetDlgItem(dialog, id));
}

RECT controlRect(HWND dialog, int id) {
    return getWindowRectInParent(GetDlgItem(dialog, id));
}

bool dialogShowsText(HWND dialog, const char* text) {
    std::pair<const char*, bool> search{text, false};
    EnumChildWindows(dialog, findText, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

std::vector<std::string> listBoxLines(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    std::vector<std::string> lines;
    const LRESULT count = SendMessageA(control, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence the extra
        // character; c_str drops it again below.
        std::string text(static_cast<std::size_t>(SendMessageA(control, LB_GETTEXTLEN, i, 0)) + 1,
                         '\0');
        SendMessageA(control, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        lines.push_back(text.c_str());
    }
    return lines;
}

void notifyDialog(HWND dialog, int id, int notification) {
    // Passes the control's handle, as a real notification does, which tells it apart from a plain
    // command.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, notification),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
