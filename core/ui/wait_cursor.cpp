#include "core/ui/wait_cursor.h"

#include <windows.h>

static int waitCursorLevel = 0;

// The cursor changes only as the outermost level begins and ends: a long
// operation turns it on for every value it sets, and each change is a trip
// to the window server.
void setWaitCursor(bool on) {
    if (on) {
        if (waitCursorLevel++ == 0)
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return;
    }
    if (waitCursorLevel == 0)
        return;
    if (--waitCursorLevel == 0)
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

bool waitCursorShown() {
    return waitCursorLevel > 0;
}
