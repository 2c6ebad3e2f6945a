/*
 * Hands the screen's horizontal and vertical pixels per inch to the keyword file code, and changes
 * nothing when no screen device context can be had.
 */
#include "keywords/ui/screen_resolution.h"

#include "keywords/keyword_file.h"

#include <windows.h>

void loadScreenPixelsPerInch() {
    HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return;
    setScreenPixelsPerInch(GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
}
