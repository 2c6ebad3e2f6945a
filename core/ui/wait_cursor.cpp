#include "core/ui/wait_cursor.h"

#include <windows.h>

static int waitCursorLevel = 0;

void setWaitCursor(bool on) {
    if (on) {
        ++waitCursorLevel;
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return;
    }
    if (--waitCursorLevel < 1) {
        waitCursorLevel = 0;
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    }
}

bool waitCursorShown() {
    return waitCursorLevel > 0;
}
