/*
 * Drains a window's messages without blocking: dialog keys go through IsDialogMessageA, the rest
 * are translated and dispatched.
 */
#include "scripts/ui/progress_message_pump.h"

void pumpProgressMessages(const HWND& window) {
    MSG message;
    for (int i = 0; i < 100 && window != nullptr && PeekMessageA(&message, window, 0, 0, PM_REMOVE);
         ++i)
        if (!IsDialogMessageA(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
}
