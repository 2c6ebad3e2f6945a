#include "datasheets/ui/data_sheet_loading_window.h"

#include "core/source_files.h"
#include "core/ui/program_context.h"
#include "core/ui/unique_handle.h"
#include "datasheets/data_sheet_loading_layout.h"

#include <thread>
#include <windows.h>

namespace {

constexpr int kCopyrightId = 102;
constexpr int kTitleId = 103;
constexpr int kPictureId = 104;
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 96;
constexpr int kTitleHeight = 20;
constexpr int kCopyrightHeight = 40;
constexpr const char* kClassName = "VellDataSheetLoading";

class LoadingWindow : public DataSheetLoadingView {
  public:
    void open(const std::string& dataSheetName) override;
    void setTitle(const std::string& title) override { setText(kTitleId, title); }
    void setCopyright(const std::string& copyright) override {
        setText(kCopyrightId, copyright);
        hasCopyright_ = !copyright.empty();
    }
    void setLogo(const std::string& fileName) override;
    void show() override;
    void dispatchMessages() override;
    void waitUntil(std::chrono::steady_clock::time_point end) override;
    void close() override;

    void drawPicture(const DRAWITEMSTRUCT& item) const;

  private:
    void setText(int id, const std::string& text) {
        if (window_)
            SetDlgItemTextA(window_.get(), id, text.c_str());
        // The flag is kept even without a window; layOut reads it when the logo arrives.
        if (id == kTitleId)
            hasTitle_ = !text.empty();
    }
    void layOut();
    void centreOverFrame();

    // Null before open succeeds and after close. layOut and centreOverFrame do not test it, so
    // their callers must.
    UniqueWindow window_;
    // Owned here, not by the picture control, which is owner-drawn and asks drawPicture for its
    // content.
    UniqueBitmap logo_;
    int logoWidth_ = 0;
    int logoHeight_ = 0;
    bool hasTitle_ = false;
    bool hasCopyright_ = false;
};

LRESULT CALLBACK loadingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the pointer that open gave CreateWindowExA as its last argument. A
    // message that comes earlier finds null, hence the test of view below.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* view = reinterpret_cast<LoadingWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_DRAWITEM && view && wParam == kPictureId) {
        view->drawPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    // The texts get the same face colour as the window behind them. The brush belongs to the
    // system and must not be deleted.
    if (message == WM_CTLCOLORSTATIC)
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    return DefWindowProcA(window, message, wParam, lParam);
}

bool registerLoadingClass() {
    // The initialiser runs once per process; its result, a failure included, answers later calls
    // too.
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = loadingWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_WAIT);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = kClassName;
        return RegisterClassA(&windowClass) != 0;
    }();
    return registered;
}

// For a child window the menu argument carries the control id, by which GetDlgItem and the draw
// message find it again.
HWND makeStatic(HWND parent, int id, DWORD style, int x, int y, int width, int height) {
    return CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
}

// Closes first, so a second open replaces the window and its state. If registration or creation
// fails, window_ stays null and show and setLogo do nothing.
void LoadingWindow::open(const std::string& dataSheetName) {
    close();
    if (!registerLoadingClass())
        return;
    const DWORD style = WS_POPUP | WS_DLGFRAME;
    // The client size is fixed and the outer size is derived from it. AdjustWindowRectEx moves
    // left and top below zero, so the width is right minus left.
    RECT rect{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&rect, style, FALSE, 0);
    HWND frame = programContext().frameWindow;
    window_.reset(CreateWindowExA(WS_EX_TOOLWINDOW, kClassName, "", style, 0, 0,
                                  rect.right - rect.left, rect.bottom - rect.top, frame, nullptr,
                                  GetModuleHandleA(nullptr), this));
    if (!window_)
        return;
    HWND window = window_.get();
    makeStatic(window, kPictureId, SS_OWNERDRAW, 0, 0, 0, 0);
    makeStatic(window, kTitleId, SS_CENTER, 0, 16, kClientWidth, kTitleHeight);
    makeStatic(window, kCopyrightId, SS_CENTER, 3, 16 + kTitleHeight + 8, kClientWidth - 7,
               kCopyrightHeight);
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (int id : {kTitleId, kCopyrightId})
        SendDlgItemMessageA(window, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The data sheet's name stands as the title until setTitle replaces it.
    setText(kTitleId, dataSheetName);
    centreOverFrame();
    // While the sheet loads, mouse input goes to the frame instead of the window under the
    // pointer; close gives it back.
    if (frame)
        SetCapture(frame);
}

void LoadingWindow::setLogo(const std::string& fileName) {
    if (!window_)
        return;
    std::string path;
    if (!locateSourceFile(fileName, path, nullptr))
        return;
    // Bitmaps load through Windows; other picture kinds show no logo.
    logo_.reset(static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    // GetObjectA tells the pixel size, which layOut and drawPicture need. A bitmap that cannot be
    // measured is dropped, and drawPicture then draws nothing.
    BITMAP bitmap{};
    if (!logo_ || !GetObjectA(logo_.get(), sizeof bitmap, &bitmap)) {
        logo_.reset();
        return;
    }
    logoWidth_ = bitmap.bmWidth;
    logoHeight_ = bitmap.bmHeight;
    layOut();
}

void LoadingWindow::layOut() {
    HWND window = window_.get();
    // Growing an empty rectangle measures the border alone: with 3 pixels a side it becomes -3 to
    // 3, a frame width of 6.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
    LoadingWindowMetrics metrics;
    metrics.pictureWidth = logoWidth_;
    metrics.pictureHeight = logoHeight_;
    metrics.clientWidth = kClientWidth;
    metrics.frameWidth = frame.right - frame.left;
    metrics.frameHeight = frame.bottom - frame.top;
    metrics.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    metrics.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    metrics.titleHeight = kTitleHeight;
    metrics.copyrightHeight = kCopyrightHeight;
    metrics.hasTitle = hasTitle_;
    metrics.hasCopyright = hasCopyright_;
    const LoadingWindowLayout layout = layoutLoadingWindow(metrics);
    // The size is set before centreOverFrame, which reads the window's current size to find its
    // place.
    SetWindowPos(window, nullptr, 0, 0, layout.windowWidth, layout.windowHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    centreOverFrame();
    const auto place = [&](int id, const LoadingRect& rect, bool visible) {
        HWND control = GetDlgItem(window, id);
        MoveWindow(control, rect.x, rect.y, rect.width, rect.height, TRUE);
        ShowWindow(control, visible ? SW_SHOWNA : SW_HIDE);
    };
    place(kPictureId, layout.picture, true);
    place(kTitleId, layout.title, layout.titleVisible);
    place(kCopyrightId, layout.copyright, layout.copyrightVisible);
    InvalidateRect(window, nullptr, TRUE);
}

// Centres over the frame window, or over the work area when there is no frame. With a frame from
// 100 to 900 and a window 326 wide, left is 100 + (800 - 326) / 2 = 337.
void LoadingWindow::centreOverFrame() {
    RECT over{};
    HWND frame = programContext().frameWindow;
    if (!frame || !GetWindowRect(frame, &over))
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &over, 0);
    RECT own{};
    GetWindowRect(window_.get(), &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    SetWindowPos(window_.get(), nullptr, over.left + (over.right - over.left - width) / 2,
                 over.top + (over.bottom - over.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Stretches the whole logo to the control's rectangle, whose size layoutLoadingWindow chose and
// which may differ from the bitmap's own.
void LoadingWindow::drawPicture(const DRAWITEMSTRUCT& item) const {
    if (!logo_)
        return;
    UniqueDc memory(CreateCompatibleDC(item.hDC));
    HGDIOBJ old = SelectObject(memory.get(), logo_.get());
    SetStretchBltMode(item.hDC, HALFTONE);
    StretchBlt(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right - item.rcItem.left,
               item.rcItem.bottom - item.rcItem.top, memory.get(), 0, 0, logoWidth_, logoHeight_,
               SRCCOPY);
    // The old bitmap goes back before the device context is deleted: GDI does not delete a bitmap
    // that is still selected, so close could not free the logo.
    SelectObject(memory.get(), old);
}

void LoadingWindow::show() {
    if (!window_)
        return;
    // The window comes to the top without taking the activation. UpdateWindow then paints it at
    // once instead of leaving that to a later message.
    SetWindowPos(window_.get(), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    UpdateWindow(window_.get());
}

// Before start-up is complete the messages stay in the queue. Afterwards the null window argument
// takes those of every window of the thread, so handlers of other windows can run in the middle of
// a load.
void LoadingWindow::dispatchMessages() {
    if (!programContext().startupComplete)
        return;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// A release counts as well as a press, so a button held down since before the wait ends it when
// let go.
bool endsTheWait(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_RBUTTONDOWN ||
           message == WM_RBUTTONUP || message == WM_KEYDOWN;
}

// Before start-up is complete this is a plain sleep that input cannot shorten; afterwards it
// handles messages until the time is up or a click or key ends it.
void LoadingWindow::waitUntil(std::chrono::steady_clock::time_point end) {
    using namespace std::chrono;
    if (!programContext().startupComplete) {
        std::this_thread::sleep_until(end);
        return;
    }
    while (steady_clock::now() < end) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The message is already out of the queue and is not dispatched, so the click or key
            // has no other effect.
            if (endsTheWait(message.message))
                return;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Reckoned again after the messages, whose handlers take time. Less than a millisecond
        // rounds to 0, and the loop then turns without waiting.
        const auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
        if (left > 0)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT);
    }
}

void LoadingWindow::close() {
    // The mouse is released only while the frame still holds it; a capture that another window has
    // taken since is left alone.
    if (window_ && GetCapture() == programContext().frameWindow)
        ReleaseCapture();
    window_.reset();
    logo_.reset();
    logoWidth_ = 0;
    logoHeight_ = 0;
    hasTitle_ = false;
    hasCopyright_ = false;
}

} // namespace

std::unique_ptr<DataSheetLoadingView> makeDataSheetLoadingWindow() {
    return std::make_unique<LoadingWindow>();
}
