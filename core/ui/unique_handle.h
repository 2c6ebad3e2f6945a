#pragma once
// Ownership of Windows handles: each handle type gets the call that frees it,
// and the handle is released when its owner goes away.

#include <windows.h>

#include <memory>
#include <type_traits>

template <auto freeHandle>
struct HandleFreer {
    template <typename Handle>
    void operator()(Handle handle) const {
        freeHandle(handle);
    }
};

// A handle type (a pointer under STRICT) owned like a unique_ptr.
template <typename Handle, auto freeHandle>
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<Handle>, HandleFreer<freeHandle>>;

using UniqueBrush = UniqueHandle<HBRUSH, DeleteObject>;
using UniqueBitmap = UniqueHandle<HBITMAP, DeleteObject>;
using UniqueDc = UniqueHandle<HDC, DeleteDC>;
using UniqueGlobal = UniqueHandle<HGLOBAL, GlobalFree>;
using UniqueWindow = UniqueHandle<HWND, DestroyWindow>;

// Selects an object into a device context for the lifetime of the guard.
class SelectedObject {
  public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(dc_, previous_); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A window's device context from GetDC, released with ReleaseDC.
class WindowDc {
  public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HWND window_;
    HDC dc_;
};
