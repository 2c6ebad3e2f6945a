/*
 * Runs the custom-drawn child windows of the script debugger on one shared base. Messages enter
 * through paneProc, which finds the object in the window's user data and hands them to the virtual
 * dispatch. The base turns keys and scroll bar requests into changes of topLine_, and the text
 * views count their rows from that value when they paint. Row heights can be measured only once a
 * window exists, so the create functions of the text views finish their setup after createWindow.
 * Menu choices and finished drags go to the parent as WM_COMMAND.
 */
#include "scripts/ui/debug_panes.h"

#include "core/ui/program_context.h"
#include "resources/script_debugger_ids.h"
#include "scripts/debug_values.h"
#include "scripts/script_debugger.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr COLORREF kBreakpointColour = RGB(128, 0, 0);
constexpr COLORREF kExecutionColour = RGB(0, 196, 0);

// A class stays registered for the life of the process, so a pane opened a second time finds it
// here and skips the registration. CS_DBLCLKS is needed because Windows sends WM_LBUTTONDBLCLK
// only to classes with that style, and the source view sets breakpoints by double click.
void registerPaneClass(const char* className, HCURSOR cursor, HBRUSH background, WNDPROC proc) {
    WNDCLASSA existing{};
    if (GetClassInfoA(programContext().instance, className, &existing))
        return;
    WNDCLASSA windowClass{};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = programContext().instance;
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
}

// Draws a disc in the margin left of the line number. With h = 16 its box runs from x = 3 to 17
// and is 14 high, so it ends before the number, which starts at h + 4 = 20. The old brush and pen
// are selected back first, because a GDI object must not be deleted while a DC holds it.
void drawBreakpointMark(HDC dc, int top, int h) {
    HBRUSH brush = CreateSolidBrush(kBreakpointColour);
    HPEN pen = CreatePen(PS_SOLID, 1, kBreakpointColour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Ellipse(dc, 3, top, h + 1, top + h - 2);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// Draws an arrow head that points right and has a notch in its back. For top = 0 and h = 16 both m
// and d are 7, which gives the tip (17, 7), the corners (3, 1) and (3, 13), and the notch at x =
// 17 - 28 / 3 = 8.
void drawExecutionMark(HDC dc, int top, int h) {
    const int m = top + h / 2 - 1;
    const int d = (h - 2) / 2;
    const POINT arrow[] = {
        {h + 1, m}, {3, m - d + 1}, {h + 1 - (2 * (h - 2)) / 3, m}, {3, m + d - 1}};
    HBRUSH brush = CreateSolidBrush(kExecutionColour);
    HPEN pen = CreatePen(PS_SOLID, 1, kExecutionColour);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, arrow, 4);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

} // namespace

HWND DebugPane::createWindow(std::unique_ptr<DebugPane> pane, const char* className, HCURSOR cursor,
                             HBRUSH background, DWORD style, const RECT& rect, int id) {
    registerPaneClass(className, cursor, background, paneProc);
    // Must be read before release(), which leaves pane empty.
    HWND parent = pane->parent_;
    // The window owns the object from WM_NCCREATE on.
    DebugPane* object = pane.release();
    // The object travels as the creation parameter, so paneProc can bind it to the window before
    // CreateWindowExA returns. For a child window the menu argument carries the control id.
    HWND window = CreateWindowExA(0, className, "", style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  programContext().instance, object);
    if (window == nullptr && object->window_ == nullptr)
        delete object;
    return window;
}

LRESULT CALLBACK DebugPane::paneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* pane =
            static_cast<DebugPane*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        pane->window_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pane));
    }
    auto* pane = reinterpret_cast<DebugPane*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Covers messages that arrive before WM_NCCREATE has stored the object or after WM_NCDESTROY
    // has cleared it.
    if (pane == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    // This is the last message a window gets, so the object dies here, when owned goes out of
    // scope after the default handling. Pointers handed out by the create functions dangle from
    // then on.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        std::unique_ptr<DebugPane> owned(pane);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return pane->dispatch(message, wParam, lParam);
}

LRESULT DebugPane::dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // These macros keep the sign. While the split bar holds the capture the mouse can be to the
    // left of it, and LOWORD would turn -20 into 65516. The two values mean something for the
    // mouse messages alone.
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        paint(dc);
        EndPaint(window_, &ps);
        return 0;
    }
    case WM_SIZE:
        onSize();
        return 0;
    case WM_KEYDOWN:
        if (keyboardScroll(wParam))
            return 0;
        break;
    case WM_VSCROLL:
        verticalScroll(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        onLeftButtonDown(x, y);
        return 0;
    case WM_LBUTTONUP:
        onLeftButtonUp(x, y);
        return 0;
    case WM_LBUTTONDBLCLK:
        onLeftDoubleClick(x, y);
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove(x, y);
        return 0;
    case WM_RBUTTONDOWN:
        onRightButtonDown(x, y);
        return 0;
    // Without this answer a dialog would use the arrow keys to move the focus among its controls,
    // and Up and Down would not reach keyboardScroll.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    default:
        break;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

// Turns keys into scroll bar requests, so that both take the same path through verticalScroll. The
// thumb is passed as 0 because none of these requests reads it. False lets the key go on to the
// default handling.
bool DebugPane::keyboardScroll(WPARAM key) {
    int request = -1;
    switch (key) {
    case VK_PRIOR:
        request = SB_PAGEUP;
        break;
    case VK_NEXT:
        request = SB_PAGEDOWN;
        break;
    case VK_END:
        request = SB_BOTTOM;
        break;
    case VK_HOME:
        request = SB_TOP;
        break;
    case VK_UP:
        request = SB_LINEUP;
        break;
    case VK_DOWN:
        request = SB_LINEDOWN;
        break;
    default:
        return false;
    }
    verticalScroll(request, 0);
    return true;
}

// Counts whole rows: 200 pixels at 16 per row give 12, without the partial row below. The result
// is at least 1, so that a page step still moves in a pane lower than one row.
int DebugPane::visibleLines() const {
    RECT client{};
    GetClientRect(window_, &client);
    return std::max(1, static_cast<int>(client.bottom / lineHeight_));
}

// The maximum is at least 1 because Windows hides a scroll bar whose range is empty. A top line
// beyond the new end goes back to the start, not to the last position, as happens when a long
// script gives way to a short one.
void DebugPane::updateScrollRange() {
    const int maximum = std::max(1, scrollLines());
    SetScrollRange(window_, SB_VERT, 0, maximum, FALSE);
    if (topLine_ > maximum)
        topLine_ = 0;
    SetScrollPos(window_, SB_VERT, topLine_, TRUE);
}

void DebugPane::verticalScroll(int request, int thumb) {
    // Runs first because the value tip is a child of the parent window and would stay in place
    // while the text moves under it.
    onBeforeScroll();
    const int maximum = std::max(1, scrollLines());
    int top = topLine_;
    switch (request) {
    case SB_LINEUP:
        --top;
        break;
    case SB_LINEDOWN:
        ++top;
        break;
    case SB_PAGEUP:
        top -= visibleLines();
        break;
    case SB_PAGEDOWN:
        top += visibleLines();
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        top = thumb;
        break;
    case SB_TOP:
        top = 0;
        break;
    case SB_BOTTOM:
        top = maximum;
        break;
    // SB_ENDSCROLL, sent when the user lets go of the bar, ends here without moving anything.
    default:
        return;
    }
    top = std::clamp(top, 0, maximum);
    if (top == topLine_)
        return;
    ScrollWindowEx(window_, 0, (topLine_ - top) * lineHeight_, nullptr, nullptr, nullptr, nullptr,
                   SW_INVALIDATE | SW_ERASE);
    topLine_ = top;
    SetScrollPos(window_, SB_VERT, topLine_, TRUE);
    UpdateWindow(window_);
}

TsDebugWindow::TsDebugWindow(HWND parent, ScriptDebugger& debugger)
    : DebugPane(parent), debugger_(debugger) {
    HDC screen = GetDC(nullptr);
    // Converts 10 points to pixels, 13 at 96 dpi. The minus sign makes CreateFontA match the
    // height of the characters instead of the whole cell.
    const int height = -MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    font_ = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        FIXED_PITCH | FF_MODERN, "Courier New");
}

TsDebugWindow::~TsDebugWindow() {
    if (font_ != nullptr)
        DeleteObject(font_);
}

TsDebugWindow* TsDebugWindow::create(HWND parent, ScriptDebugger& debugger, const RECT& rect,
                                     int id) {
    std::unique_ptr<TsDebugWindow> pane(new TsDebugWindow(parent, debugger));
    TsDebugWindow* object = pane.get();
    HWND window =
        createWindow(std::move(pane), "TsDebugWindow", LoadCursor(nullptr, IDC_IBEAM),
                     reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP, rect, id);
    if (window == nullptr)
        return nullptr;
    // The window now owns the object, and the raw pointer stays usable. The scroll range is set
    // again at the end because it depends on the row height, which had its default of 16 while the
    // window was being created.
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, object->font_);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    object->lineHeight_ = std::max(1, static_cast<int>(metrics.tmHeight));
    object->columnWidth_ = std::max(1, static_cast<int>(metrics.tmAveCharWidth));
    object->updateScrollRange();
    return object;
}

int TsDebugWindow::scrollLines() const {
    const DebugScript* script = debugger_.scripts().current();
    if (script == nullptr)
        return 0;
    return static_cast<int>(script->lines.size()) - visibleLines() + 2;
}

void TsDebugWindow::refresh(bool showExecutionLine) {
    // The window's text names the script and the line about to run, for
    // those who cannot see the mark.
    const DebugScript* script = debugger_.scripts().current();
    const std::string text =
        script != nullptr
            ? script->name + ": " + std::to_string(debugger_.scripts().executionLine() + 1)
            : std::string();
    SetWindowTextA(window_, text.c_str());
    // Comes before the scrolling below, since it may reset topLine_ when the script has become
    // shorter.
    updateScrollRange();
    if (showExecutionLine)
        scrollLineIntoView(debugger_.scripts().executionLine());
    InvalidateRect(window_, nullptr, TRUE);
}

void TsDebugWindow::scrollLineIntoView(int line) {
    if (line >= topLine_ && line < topLine_ + visibleLines())
        return;
    topLine_ = std::clamp(line - 2, 0, std::max(1, scrollLines()));
    SetScrollPos(window_, SB_VERT, topLine_, TRUE);
    InvalidateRect(window_, nullptr, TRUE);
}

void TsDebugWindow::paint(HDC dc) {
    HGDIOBJ oldFont = SelectObject(dc, font_);
    SetBkMode(dc, OPAQUE);
    const DebugScriptRegistry& scripts = debugger_.scripts();
    const DebugScript* script = scripts.current();
    const int h = lineHeight_;
    if (script == nullptr || script->name.empty() || script->lines.empty()) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        TextOutA(dc, 2 * h, h, "No active script.", 17);
        SelectObject(dc, oldFont);
        return;
    }
    // The extra rows cover the one cut off by the bottom edge, which visibleLines leaves out.
    const int last =
        std::min(static_cast<int>(script->lines.size()), topLine_ + visibleLines() + 2);
    for (int line = topLine_; line < last; ++line) {
        const int top = (line - topLine_) * h;
        const unsigned flags = script->lines[static_cast<std::size_t>(line)].flags;
        if ((flags & (kDebugLineBreakpoint | kDebugSubBreakpoint)) != 0)
            drawBreakpointMark(dc, top, h);
        // Drawn after the breakpoint mark, so that the arrow lies on top when a line has both.
        if (line == scripts.executionLine())
            drawExecutionMark(dc, top, h);
        // Only the number is highlighted on the caret line; the colours are set back before the
        // source text is drawn.
        const bool caret = line == scripts.caretLine();
        SetBkColor(dc, GetSysColor(caret ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(caret ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        char number[32];
        const int length = std::snprintf(number, sizeof number, "%4d: ", line + 1);
        TextOutA(dc, h + 4, top, number, length);
        SIZE extent{};
        GetTextExtentPoint32A(dc, number, length, &extent);
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // Kept for onLeftButtonDown, which needs to know where the source text starts. With h = 16
        // and columns 8 wide, the six characters of "  12: " take 48 pixels, so the text starts at
        // 20 + 48 + 8 = 76.
        textLeft_ = h + 4 + extent.cx + columnWidth_;
        const std::string text = expandDebugTabs(script->lineText(line));
        TextOutA(dc, textLeft_, top, text.c_str(), static_cast<int>(text.size()));
    }
    SelectObject(dc, oldFont);
}

LRESULT TsDebugWindow::dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // Any key removes the tip, even one that scrolls nothing.
    if (message == WM_KEYDOWN)
        hideValueTip();
    return DebugPane::dispatch(message, wParam, lParam);
}

void TsDebugWindow::onLeftButtonDown(int x, int y) {
    hideValueTip();
    SetFocus(window_);
    DebugScriptRegistry& scripts = debugger_.scripts();
    const DebugScript* script = scripts.current();
    const int line = lineAt(y);
    if (script == nullptr || line < 0 || static_cast<std::size_t>(line) >= script->lines.size())
        return;
    const int previous = scripts.caretLine();
    scripts.setCaretLine(line);
    if (previous != line)
        InvalidateRect(window_, nullptr, TRUE);
    // A click on the marks or the number moves the caret but looks up no word.
    if (x < textLeft_)
        return;
    const std::string_view text = script->lineText(line);
    // The font has a fixed pitch, so a division finds the column: x = 100 with the text at 76 and
    // columns of 8 gives 3. paint draws tabs expanded while text still holds them, so the column
    // has to be mapped back to a character before the word is looked up.
    const std::size_t column = static_cast<std::size_t>((x - textLeft_) / columnWidth_);
    const std::string word = debugWordAt(text, debugCharacterAtColumn(text, column));
    if (!word.empty())
        showValueTip(x, y + lineHeight_, word);
}

// No line is passed to toggleBreakpoint. The first click of the pair has already gone through
// onLeftButtonDown, which moved the caret to the line and may have opened the tip that is closed
// here.
void TsDebugWindow::onLeftDoubleClick(int, int) {
    hideValueTip();
    debugger_.scripts().toggleBreakpoint();
    InvalidateRect(window_, nullptr, TRUE);
}

void TsDebugWindow::onRightButtonDown(int x, int y) {
    hideValueTip();
    debugger_.scripts().setCaretLine(lineAt(y));
    InvalidateRect(window_, nullptr, TRUE);
    HMENU menu = LoadMenuA(programContext().instance, "DebugMenu");
    if (menu == nullptr)
        return;
    HMENU popup = GetSubMenu(menu, 0);
    const DebugScript* script = debugger_.scripts().current();
    const bool hasScript = script != nullptr && !script->name.empty() && !script->lines.empty();
    for (int id : {103, 115, 110, 111, 113})
        EnableMenuItem(popup, static_cast<UINT>(id),
                       MF_BYCOMMAND | (hasScript ? MF_ENABLED : MF_GRAYED));
    POINT point{x, y};
    ClientToScreen(window_, &point);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting it to this pane, so the
    // choice can be sent on to the parent below. 0 means that the menu was closed without a
    // choice.
    const int command = TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON,
                                       point.x, point.y, 0, window_, nullptr);
    DestroyMenu(menu);
    if (command != 0)
        SendMessageA(parent_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// The caller must have closed the previous tip, because tip_ is overwritten here and the old
// window would be left behind. A word without a value text shows nothing.
void TsDebugWindow::showValueTip(int x, int y, const std::string& word) {
    const std::string text = debugValueTip(debugger_.currentFrame(), word);
    if (text.empty())
        return;
    POINT point{x, y};
    // The tip is a child of the parent, so that the pane's edges do not clip it. The point
    // therefore goes from the pane's client area through the screen to the parent's.
    ClientToScreen(window_, &point);
    ScreenToClient(parent_, &point);
    HDC dc = GetDC(window_);
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(parent_, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(window_, dc);
    // Created hidden, then given the font its size was measured with, and only then raised above
    // its siblings and shown.
    tip_ = CreateWindowExA(0, "STATIC", text.c_str(), WS_CHILD | WS_BORDER | SS_NOPREFIX, point.x,
                           point.y, extent.cx + 8, extent.cy + 4, parent_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_DEBUG_VALUE_TIP)),
                           programContext().instance, nullptr);
    if (tip_ == nullptr)
        return;
    SendMessageA(tip_, WM_SETFONT, SendMessageA(parent_, WM_GETFONT, 0, 0), FALSE);
    SetWindowPos(tip_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

// Clearing the handle makes repeated calls harmless, which matters as nearly every input path of
// the source view comes through here.
void TsDebugWindow::hideValueTip() {
    if (tip_ != nullptr)
        DestroyWindow(tip_);
    tip_ = nullptr;
}

std::string TsDebugWindow::valueTipText() const {
    if (tip_ == nullptr)
        return {};
    // A longer tip is cut to 511 characters and the terminating null.
    char text[512] = "";
    GetWindowTextA(tip_, text, sizeof text);
    return text;
}

TsVarContext* TsVarContext::create(HWND parent, const RECT& rect, int id, HFONT font) {
    std::unique_ptr<TsVarContext> pane(new TsVarContext(parent));
    TsVarContext* object = pane.get();
    object->font_ = font;
    HWND window = createWindow(std::move(pane), "TsVarContext", LoadCursor(nullptr, IDC_ARROW),
                               reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL, rect, id);
    if (window == nullptr)
        return nullptr;
    // Measures the row height with the borrowed font. The scroll range is left to showTable, which
    // sets it for the lines it loads.
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    object->lineHeight_ = std::max(1, static_cast<int>(metrics.tmHeight));
    return object;
}

// Keeps its own copy of the lines, so painting never goes back to the table. lines_ has to be
// filled before updateScrollRange, which takes the range from its size. The scroll position
// survives a new table unless it lies beyond the new end.
void TsVarContext::showTable(const SymbolTable* table) {
    lines_ = debugSymbolLines(table);
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\r\n";
    SetWindowTextA(window_, text.c_str());
    updateScrollRange();
    InvalidateRect(window_, nullptr, TRUE);
}

void TsVarContext::paint(HDC dc) {
    HGDIOBJ old = SelectObject(dc, font_);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const int last = std::min(static_cast<int>(lines_.size()), topLine_ + visibleLines() + 1);
    for (int i = topLine_; i < last; ++i) {
        const std::string& line = lines_[static_cast<std::size_t>(i)];
        TextOutA(dc, 2, (i - topLine_) * lineHeight_, line.c_str(), static_cast<int>(line.size()));
    }
    SelectObject(dc, old);
}

TsSplitBar* TsSplitBar::create(HWND parent, const RECT& rect, int id) {
    std::unique_ptr<TsSplitBar> pane(new TsSplitBar(parent));
    TsSplitBar* object = pane.get();
    HWND window =
        createWindow(std::move(pane), "TsSplitBar", LoadCursor(nullptr, IDC_SIZEWE),
                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), WS_CHILD | WS_VISIBLE, rect, id);
    return window != nullptr ? object : nullptr;
}

// Inverting the same rectangle twice restores the pixels, so one function both draws and erases
// the tracker. This works only if offset_ is unchanged between the two calls.
void TsSplitBar::invertTracker() {
    RECT rect{};
    GetWindowRect(window_, &rect);
    MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&rect), 2);
    OffsetRect(&rect, offset_, 0);
    HDC dc = GetDC(parent_);
    InvertRect(dc, &rect);
    ReleaseDC(parent_, dc);
}

void TsSplitBar::onLeftButtonDown(int x, int) {
    // The capture keeps the mouse messages coming once the pointer leaves the narrow bar. The bar
    // itself stays put during the drag, so x - dragStart_ is the full distance: a press at 3 and a
    // move to 43 give 40.
    SetCapture(window_);
    dragging_ = true;
    dragStart_ = x;
    offset_ = 0;
    invertTracker();
}

void TsSplitBar::onMouseMove(int x, int) {
    if (!dragging_)
        return;
    // Erase at the old offset, change it, draw at the new one; any other order leaves inverted
    // stripes on the parent.
    invertTracker();
    offset_ = x - dragStart_;
    invertTracker();
}

void TsSplitBar::onLeftButtonUp(int x, int) {
    if (!dragging_)
        return;
    ReleaseCapture();
    // Erases the tracker while offset_ still matches it and ends the drag before the parent is
    // told, since the parent may rearrange its windows during the call.
    invertTracker();
    dragging_ = false;
    offset_ = 0;
    // lParam carries the signed distance, not the control handle usual in WM_COMMAND, so the
    // parent has to tell this id apart from ordinary controls.
    SendMessageA(parent_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), 0),
                 static_cast<LPARAM>(x - dragStart_));
}
