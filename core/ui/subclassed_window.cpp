#include "core/ui/subclassed_window.h"

LRESULT CALLBACK subclassedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* object = reinterpret_cast<SubclassedWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!object)
        return 0;
    if (message != WM_DESTROY)
        return object->handleMessage(window, message, wParam, lParam);
    LRESULT handled = object->handleMessage(window, message, wParam, lParam);
    WNDPROC previous = object->previous_;
    // The window owns the object; deleting it restores the previous procedure.
    delete object;
    if (handled)
        return CallWindowProcA(previous, window, message, wParam, lParam);
    return 0;
}

SubclassedWindow::SubclassedWindow(HWND window)
    : window_(window),
      previous_(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC))) {
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassedWindowProc));
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

SubclassedWindow::~SubclassedWindow() {
    restore();
}

void SubclassedWindow::restore() {
    if (!previous_)
        return;
    if (IsWindow(window_) &&
        GetWindowLongPtrA(window_, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    }
    previous_ = nullptr;
}

LRESULT SubclassedWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return callPrevious(window, message, wParam, lParam);
}
