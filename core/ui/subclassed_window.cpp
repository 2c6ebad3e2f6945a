#include "core/ui/subclassed_window.h"

#include <unordered_map>

namespace {

// The objects by their windows, kept by the program rather than in a window
// property, so that the window's user data stays free for its owner and a
// message does not cost a property look-up in the window server. Windows
// are made and used on the one user-interface thread.
std::unordered_map<HWND, SubclassedWindow*>& subclassedWindows() {
    static std::unordered_map<HWND, SubclassedWindow*> windows;
    return windows;
}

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
    subclassedWindows()[window] = this;
}

SubclassedWindow::~SubclassedWindow() {
    restore();
}

void SubclassedWindow::restore() {
    if (!previous_)
        return;
    if (of(window_) == this) {
        if (IsWindow(window_))
            SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        // Gone with the window as a property would be: a later window may
        // get the same handle.
        subclassedWindows().erase(window_);
    }
    previous_ = nullptr;
}

SubclassedWindow* SubclassedWindow::of(HWND window) {
    const auto found = subclassedWindows().find(window);
    return found == subclassedWindows().end() ? nullptr : found->second;
}

LRESULT SubclassedWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return callPrevious(window, message, wParam, lParam);
}
