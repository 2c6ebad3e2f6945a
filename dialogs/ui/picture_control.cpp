#include "dialogs/ui/picture_control.h"

#include "dialogs/ui/dialog_item_control.h"
#include "dialogs/ui/picture_drawing.h"
#include "sheet/dialog_records.h"

namespace {

// Window bytes: the dialog item the control shows.
constexpr int kPictureItemSlot = 0;

void paintPicture(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    auto* item = reinterpret_cast<DialogItem*>(GetWindowLongPtrA(window, kPictureItemSlot));
    if (item)
        drawPicture(dc, item->picture, client);
    EndPaint(window, &paint);
}

LRESULT CALLBACK pictureControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paintPicture(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

bool registerPictureControlClass(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    if (GetClassInfoA(instance, kPictureControlClass, &windowClass))
        return true;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = pictureControlProc;
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kPictureControlClass;
    return RegisterClassA(&windowClass) != 0;
}
