/*
 * Shows one modeless dialog during a conversion and turns its Cancel command into a flag in the
 * script run state. The constructor fills a file-wide handle, the destructor clears it, and the
 * accessor and the message pump read it. An object constructed while a window exists creates no
 * second one.
 */
#include "scripts/ui/conversion_progress_window.h"

#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "core/ui/window_ops.h"
#include "scripts/script_state.h"
#include "scripts/ui/progress_message_pump.h"

namespace {

HWND progressWindow = nullptr;

INT_PTR CALLBACK conversionProgressDlgProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        centerWindow(window);
        // Sent while CreateDialogParamA runs, so a cancel left from an earlier run is cleared
        // before the constructor returns.
        scriptRunState().conversionCancelled = false;
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            // The window stays open; stopping is up to the code that reads the flag.
            scriptRunState().conversionCancelled = true;
            return TRUE;
        }
        break;
    default:
        break;
    }
    return commonDlgProc(window, message, wParam, lParam);
}

} // namespace

ConversionProgressWindow::ConversionProgressWindow(HWND owner, const char* templateName) {
    if (progressWindow != nullptr)
        return;
    progressWindow = CreateDialogParamA(programContext().instance, templateName, owner,
                                        conversionProgressDlgProc, 0);
    shown_ = progressWindow != nullptr;
    // Paints at once instead of waiting for the message queue.
    if (shown_)
        UpdateWindow(progressWindow);
}

ConversionProgressWindow::~ConversionProgressWindow() {
    if (!shown_ || progressWindow == nullptr)
        return;
    DestroyWindow(progressWindow);
    progressWindow = nullptr;
}

HWND conversionProgressWindow() {
    return progressWindow;
}

void pumpConversionProgress() {
    pumpProgressMessages(progressWindow);
}
