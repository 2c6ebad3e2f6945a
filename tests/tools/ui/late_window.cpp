// A program that shows its window only after some seconds, as a program does
// while a new Wine prefix makes its first start: the screenshot tool has to
// wait for it. The window is filled with pure red, which a test can look for.

#include <windows.h>

namespace {

constexpr DWORD kDelayMs = 6000;

LRESULT CALLBACK lateWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &client, red);
        DeleteObject(red);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    Sleep(kDelayMs);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = lateWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "LateWindow";
    RegisterClassA(&windowClass);
    CreateWindowExA(0, "LateWindow", "Late window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400,
                    300, nullptr, nullptr, instance, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
