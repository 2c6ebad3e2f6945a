#include "core/ui/subclassed_window.h"

namespace {

// The object lives in a window property, so that the window's user data
// stays free for its owner.
constexpr const char* kObjectProperty = "VellSubclassedWindow";

} // namespace

LRESULT CALLBACK subclassedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SubclassedWindow* object = SubclassedWindow::of(window);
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
    SetPropA(window, kObjectProperty, this);
}

SubclassedWindow::~SubclassedWindow() {
    restore();
}

void SubclassedWindow::restore() {
    if (!previous_)
        return;
    if (IsWindow(window_) && of(window_) == this) {
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        RemovePropA(window_, kObjectProperty);
    }
    previous_ = nullptr;
}

SubclassedWindow* SubclassedWindow::of(HWND window) {
    return static_cast<SubclassedWindow*>(GetPropA(window, kObjectProperty));
}

LRESULT SubclassedWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return callPrevious(window, message, wParam, lParam);
}
