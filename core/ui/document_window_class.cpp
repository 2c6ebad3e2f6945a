/*
 * Registers a window class for document windows with the caller's procedure, icon and background
 * brush.
 */
#include "core/ui/document_window_class.h"

bool registerDocumentWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure,
                                 int iconId, HBRUSH background) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(iconId));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    // Registration also fails when the program has already registered the name, so a second call
    // with it returns false.
    return RegisterClassA(&windowClass) != 0;
}
