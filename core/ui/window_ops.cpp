/*
 * Reads window rectangles and captions from the system, works out new values and writes them back.
 * The arithmetic is left to centredPosition and moveProportionally, which know nothing of windows.
 * A control's rectangle arrives in screen coordinates and is mapped to its parent's client area
 * before the move.
 */
#include "core/ui/window_ops.h"

#include "core/ui/program_context.h"

PixelRect toPixelRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

RECT toRect(const PixelRect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void centerWindow(HWND window) {
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    RECT reference{0, 0, screenWidth, screenHeight};
    if (HWND frame = programContext().frameWindow)
        GetWindowRect(frame, &reference);
    RECT rect;
    GetWindowRect(window, &rect);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // A 300-wide window over a frame from 100 to 900 gets x = 100 + (800 - 300) / 2 = 350, if the
    // screen is at least 650 wide.
    int x = centredPosition(reference.left, reference.right - reference.left, width, screenWidth);
    int y = centredPosition(reference.top, reference.bottom - reference.top, height, screenHeight);
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT getWindowRectInParent(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // A RECT is laid out as two POINTs, hence the count of 2; when GetParent gives null, the
    // coordinates stay those of the screen.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void clientToScreenRect(HWND window, RECT& rect) {
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
}

void screenToClientRect(HWND window, RECT& rect) {
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
}

void moveControlProportionally(HWND dialog, int controlId, int oldDialogWidth, int widthIncrease,
                               int downwardOffset) {
    HWND control = GetDlgItem(dialog, controlId);
    if (!control)
        return;
    const PixelRect place = moveProportionally(toPixelRect(getWindowRectInParent(control)),
                                               oldDialogWidth, widthIncrease, downwardOffset);
    MoveWindow(control, place.left, place.top, place.width(), place.height(), TRUE);
}

void fillWindowTextPlaceholder(HWND window, const std::string& value) {
    const int length = GetWindowTextLengthA(window);
    // The extra byte holds the NUL that GetWindowTextA writes; the resize then cuts the string to
    // the characters copied.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), length + 1)));
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, value);
    SetWindowTextA(window, text.c_str());
}
