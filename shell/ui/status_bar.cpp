/*
 * Shows one line of text in a window it paints itself. currentStatusId holds what should be shown
 * and lastShownId what is shown; setStatusTextId changes the first and sends the request that
 * brings the bar into line. A plain text replaces the line only for a while, since
 * refreshStatusText sends the wanted id again.
 */
#include "shell/ui/status_bar.h"

#include "core/resource_strings.h"
#include "core/string_ids.h"
#include "shell/ui/frame_layout.h"
#include "shell/ui/shell_state.h"

namespace {

// A stand-by height until measureBar has run for the first bar.
int barHeight = 20;
int lastShownId = 0;     // the string-table id the bar shows; 0 after a plain text
int currentStatusId = 0; // the text the active window kind wants shown

void measureBar(HWND bar) {
    WindowDc dc(bar);
    SelectedObject font(dc.get(), shell.sharedFont.get());
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.get(), &metrics);
    // The 5 covers two edge lines on top, one pixel below and two spare: a 13-pixel font gives a
    // bar of 18 and a text area of 15.
    barHeight = metrics.tmHeight + 5;
}

void paintBar(HWND bar) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(bar, &paint);
    RECT client;
    GetClientRect(bar, &client);

    HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    {
        SelectedObject pen(dc, black);
        MoveToEx(dc, client.left, client.top, nullptr);
        LineTo(dc, client.right, client.top);
    }
    UniqueHandle<HPEN, DeleteObject> highlight(
        CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    {
        // The block ends the selection before the pen is deleted; GDI does not delete a pen that
        // is still selected.
        SelectedObject pen(dc, highlight.get());
        MoveToEx(dc, client.left, client.top + 1, nullptr);
        LineTo(dc, client.right, client.top + 1);
    }

    RECT textArea{client.left + 3, client.top + 2, client.right, client.bottom - 1};
    FillRect(dc, &textArea, GetSysColorBrush(COLOR_BTNFACE));
    char text[257];
    // At most 256 characters are drawn; a longer text is cut.
    int length = GetWindowTextA(bar, text, sizeof text);
    SelectedObject font(dc, shell.sharedFont.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // DT_NOPREFIX draws an ampersand as it stands instead of underlining the next letter.
    DrawTextA(dc, text, length, &textArea, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    EndPaint(bar, &paint);
}

void showText(HWND bar, const char* text) {
    SetWindowTextA(bar, text);
    // Setting the window text does not repaint the client area, so that is forced here and done at
    // once, without waiting for the message loop.
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
}

LRESULT onSetText(HWND bar, WPARAM id, LPARAM text) {
    if (id == 0) {
        if (text)
            showText(bar, reinterpret_cast<const char*>(text));
        // Forgets the id, so that asking for the same one again redraws it over the plain text.
        lastShownId = 0;
        return 0;
    }
    if (static_cast<int>(id) == lastShownId)
        return 0;
    lastShownId = static_cast<int>(id);
    // An id without a string blanks the bar.
    showText(bar, findResourceString(static_cast<StringId>(id)).value_or("").c_str());
    return 0;
}

} // namespace

LRESULT CALLBACK statusBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        measureBar(window);
        return 0;
    case WM_DESTROY:
        // The value outlives the window; left set, it would make a new bar ignore its first
        // request for the same id.
        lastShownId = 0;
        if (shell.statusBar == window)
            shell.statusBar = nullptr;
        return 0;
    case WM_PAINT:
        paintBar(window);
        return 0;
    case kStatusSetText:
        return onSetText(window, wParam, lParam);
    case WM_RBUTTONUP: {
        // Read as signed, since coordinates can be negative.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(window, &point);
        showBackgroundContextMenu(point.x, point.y);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HWND createStatusBar(HWND frame) {
    // The size is provisional, but statusBarHeight is valid on return because WM_CREATE runs
    // inside this call.
    shell.statusBar =
        CreateWindowExA(0, kStatusBarClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 20,
                        30, frame, nullptr, shell.instance, nullptr);
    return shell.statusBar;
}

int statusBarHeight() {
    return barHeight;
}

void setStatusTextId(StringId id) {
    currentStatusId = static_cast<int>(id);
    refreshStatusText();
}

void refreshStatusText() {
    // Without a bar the wanted id is still kept and can be shown later.
    if (shell.statusBar)
        SendMessageA(shell.statusBar, kStatusSetText, currentStatusId, 0);
}
