/*
 * Keeps one modeless progress window that a running script shows, appends text to or pauses on.
 * updateUserProgress creates it when there is none and applies the request; a pause goes through
 * the window's own Pause command and then stays in waitWhilePaused. The window handle and the
 * paused flag are shared by the dialog procedure, the wait loop and pumpUserProgress, and
 * WM_DESTROY resets both. Cancel sets a flag in the run state and leaves the window open.
 */
#include "scripts/ui/user_progress_window.h"

#include "core/ui/frame_services.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "resources/resource.h"
#include "resources/script_windows_ids.h"
#include "scripts/script_state.h"
#include "scripts/ui/progress_message_pump.h"

namespace {

HWND progressWindow = nullptr;
bool paused = false;

// The flag and both buttons change together. Clearing the flag is what lets the loop in
// waitWhilePaused end.
void setPaused(HWND window, bool on) {
    paused = on;
    EnableWindow(GetDlgItem(window, IDC_PROGRESS_PAUSE), !on);
    EnableWindow(GetDlgItem(window, IDC_PROGRESS_CONTINUE), on);
}

void cancelProgress(HWND window) {
    scriptRunState().progressCancelled = true;
    // Without this a paused script would stay in the wait loop and never get to look at the cancel
    // flag.
    setPaused(window, false);
}

INT_PTR onCommand(HWND window, int id) {
    switch (id) {
    case IDC_PROGRESS_PAUSE:
        setPaused(window, true);
        return TRUE;
    case IDC_PROGRESS_CONTINUE:
        setPaused(window, false);
        return TRUE;
    case IDCANCEL:
        cancelProgress(window);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK userProgressDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (onCommand(window, LOWORD(wParam)))
            return TRUE;
        break;
    case WM_DESTROY:
        // Clearing the handle ends a running wait loop and makes the next update create a new
        // window.
        if (window == progressWindow) {
            progressWindow = nullptr;
            paused = false;
            setActiveModelessDialog(nullptr);
        }
        break;
    default:
        break;
    }
    return commonDlgProc(window, message, wParam, lParam);
}

void appendLine(HWND edit, const std::string& text) {
    const int length = GetWindowTextLengthA(edit);
    // Start and end both at the text length put the caret behind the last character, so the
    // replacement below inserts and overwrites nothing.
    SendMessageA(edit, EM_SETSEL, length, length);
    const std::string piece = (length > 0 ? "\r\n" : "") + text;
    SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
}

// Waits for Continue or Cancel. The rest of the program is disabled meanwhile,
// so no window the running script works on can go while it waits; a quit
// message cancels the script and is passed on.
void waitWhilePaused() {
    HWND frame = programContext().frameWindow;
    HWND selection = programContext().selectionWindow;
    // EnableWindow returns zero when the window was enabled before, so a window that was already
    // disabled is not enabled at the end.
    const bool frameWasEnabled = frame && EnableWindow(frame, FALSE) == 0;
    const bool selectionWasEnabled = selection && EnableWindow(selection, FALSE) == 0;
    MSG message;
    while (paused && progressWindow != nullptr) {
        // Zero means WM_QUIT was taken off the queue; posting it again with its exit code lets the
        // outer message loop end too.
        if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            scriptRunState().progressCancelled = true;
            break;
        }
        if (progressWindow != nullptr && IsDialogMessageA(progressWindow, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // A quit leaves the loop with the flag still set.
    paused = false;
    // A message dispatched during the wait may have destroyed the window.
    if (selection && IsWindow(selection) && selectionWasEnabled)
        EnableWindow(selection, TRUE);
    if (frame && IsWindow(frame) && frameWasEnabled)
        EnableWindow(frame, TRUE);
}

} // namespace

bool updateUserProgress(HWND owner, const ScriptProgressRequest& request) {
    const bool created = progressWindow == nullptr;
    if (created) {
        progressWindow = CreateDialogParamA(programContext().instance, "UserProgress", owner,
                                            userProgressDlgProc, 0);
        if (progressWindow == nullptr)
            return false;
        setActiveModelessDialog(progressWindow);
        ShowWindow(progressWindow, SW_SHOW);
    }
    HWND text = GetDlgItem(progressWindow, IDC_PROGRESS_TEXT);
    switch (request.step) {
    case ScriptProgressStep::show:
        SetWindowTextA(progressWindow, request.title.c_str());
        if (request.hasText)
            SetWindowTextA(text, request.text.c_str());
        break;
    case ScriptProgressStep::append:
        appendLine(text, request.text);
        break;
    case ScriptProgressStep::pause:
        if (!created && !request.title.empty())
            SetWindowTextA(progressWindow, request.title.c_str());
        if (request.hasText && !request.text.empty())
            SetWindowTextA(text, request.text.c_str());
        break;
    }
    UpdateWindow(progressWindow);
    if (request.step == ScriptProgressStep::pause) {
        // Sent, not posted: the flag is already set when waitWhilePaused tests it.
        SendMessageA(progressWindow, WM_COMMAND, MAKEWPARAM(IDC_PROGRESS_PAUSE, BN_CLICKED), 0);
        waitWhilePaused();
    }
    return true;
}

void closeUserProgress() {
    if (progressWindow != nullptr)
        DestroyWindow(progressWindow);
}

void pumpUserProgress() {
    pumpProgressMessages(progressWindow);
    // A Pause click handled by the pump only sets the flag; the script is actually held here.
    if (paused && progressWindow != nullptr)
        waitWhilePaused();
}

HWND userProgressWindow() {
    return progressWindow;
}

bool userProgressPaused() {
    return paused;
}
