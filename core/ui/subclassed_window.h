#pragma once
// Subclasses a window and routes every message to a virtual handler. The
// window owns the object: it is deleted when the window is destroyed, so
// create it with subclassWindow.

#include <windows.h>

#include <memory>
#include <utility>

class SubclassedWindow {
  public:
    explicit SubclassedWindow(HWND window);
    // Puts the previous window procedure back.
    virtual ~SubclassedWindow();
    SubclassedWindow(const SubclassedWindow&) = delete;
    SubclassedWindow& operator=(const SubclassedWindow&) = delete;

    // Puts the previous window procedure back and forgets the object; the
    // caller then owns it.
    void restore();

    // The object that subclasses the window, or null.
    static SubclassedWindow* of(HWND window);

    // The default passes the message to the previous procedure. At
    // WM_DESTROY, non-zero also lets the previous procedure see the message.
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND getWindowHandle() const { return window_; }

  protected:
    LRESULT callPrevious(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        return CallWindowProcA(previous_, window, message, wParam, lParam);
    }

  private:
    friend LRESULT CALLBACK subclassedWindowProc(HWND, UINT, WPARAM, LPARAM);

    HWND window_;
    WNDPROC previous_;
};

// Subclasses the window with a new T(window, args...), which the window owns.
template <typename T, typename... Args>
T& subclassWindow(HWND window, Args&&... args) {
    return *std::make_unique<T>(window, std::forward<Args>(args)...).release();
}
