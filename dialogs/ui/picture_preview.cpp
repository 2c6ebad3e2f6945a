/*
 * Keeps one loaded picture and one message line for a subclassed control, and paints the picture
 * if there is one, else the line. Loading or refusing a file only changes this state and
 * invalidates the window; the drawing follows with the next WM_PAINT.
 */
#include "dialogs/ui/picture_preview.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "dialogs/skin_pictures.h"
#include "dialogs/ui/picture_drawing.h"

#include <filesystem>

namespace {

bool isDirectory(const char* path) {
    // The error_code overload reports a missing or unreadable path as false instead of throwing.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

void PicturePreview::load(const char* path) {
    showHourglass(true);
    freePicture(picture_);
    InvalidateRect(getWindowHandle(), nullptr, TRUE);
    if (path) {
        message_.clear();
        if (!loadPictureFile(path, picture_)) {
            // Drops whatever a failed load may have left in the record, so that paint() falls
            // through to the message.
            freePicture(picture_);
            if (!isDirectory(path))
                message_ = "Cannot read picture file: " + std::string(fileNamePart(path));
        }
    }
    showHourglass(false);
}

void PicturePreview::refuse(const std::string& name) {
    freePicture(picture_);
    message_ = "Cannot read picture file: " + std::string(fileNamePart(name));
    InvalidateRect(getWindowHandle(), nullptr, TRUE);
}

void PicturePreview::paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (picture_.hasPicture()) {
        showHourglass(true);
        drawPicture(dc, picture_, 0, 0, client.right, client.bottom, false, true);
        showHourglass(false);
    } else if (!message_.empty()) {
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(GetParent(window), WM_GETFONT, 0, 0));
        // Stays null when the parent reports no font; the old font is put back only after a real
        // switch.
        HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, message_.c_str(), -1, &client, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        if (previous)
            SelectObject(dc, previous);
    }
    EndPaint(window, &paint);
}

LRESULT PicturePreview::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_ERASEBKGND:
        // paint() fills the whole client area itself, so erasing first would only add flicker.
        return 1;
    default:
        return callPrevious(window, message, wParam, lParam);
    }
}
