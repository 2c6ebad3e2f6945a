/*
 * Runs a window class that shows one line of text with a caret, a selection and a bitmap at the
 * right edge. Each window keeps its state on the heap, with the pointer in its extra window bytes
 * from WM_CREATE to WM_DESTROY. Messages change that state, and caret moves by key, click or
 * EM_SETSEL go through setSelection, which decides between a repaint and a mere caret move. One
 * bitmap is shared by the windows and counted by users. The class must be registered first, since
 * registration also stores the module the bitmap is loaded from.
 */
#include "dialogs/ui/spin_control.h"

#include "core/ui/bitmap_drawing.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

enum SpinFlag : unsigned {
    kHasFocus = 1,
    // Holds the focus as it was at the last setSelection. When it differs from kHasFocus, the
    // selection needs another look even though its ends are the same.
    kDrawnWithFocus = 2,
};

struct SpinControlState {
    std::string text;
    int width = 0;
    int height = 0;
    HFONT font = nullptr;
    int textRight = 0;
    int textTop = 0;
    LONG style = 0;
    HWND parent = nullptr;
    int controlId = 0;
    // Both ends are character positions in the text. selEnd is where the caret stands, and
    // selStart may be the larger of the two.
    int selStart = 0;
    int selEnd = 0;
    int textLimit = 0;
    // Stays 0 until WM_SETFONT measures a font; it centres the text and sets the height of the
    // caret.
    int charHeight = 0;
    int firstVisible = 0;
    unsigned flags = 0;

    int length() const { return static_cast<int>(text.size()); }
};

// The "spin" bitmap, held while any control lives.
struct SharedSpinBitmap {
    HINSTANCE instance = nullptr;
    HBITMAP bitmap = nullptr;
    int width = 0;
    int users = 0;
};

SharedSpinBitmap& spinBitmap() {
    static SharedSpinBitmap shared;
    return shared;
}

// The first control loads the bitmap and the later ones only add to the count. If the load fails
// the bitmap stays null, and paint leaves it out.
void acquireSpinBitmap() {
    SharedSpinBitmap& shared = spinBitmap();
    if (shared.users++ == 0) {
        shared.bitmap = LoadBitmapA(shared.instance, "spin");
        BITMAP info{};
        if (shared.bitmap && GetObjectA(shared.bitmap, sizeof info, &info))
            shared.width = info.bmWidth;
    }
}

// Must be called once for each acquireSpinBitmap. The last user deletes the bitmap and nulls the
// handle, so that a later control loads it again.
void releaseSpinBitmap() {
    SharedSpinBitmap& shared = spinBitmap();
    if (--shared.users == 0 && shared.bitmap) {
        DeleteObject(shared.bitmap);
        shared.bitmap = nullptr;
    }
}

SpinControlState* stateOf(HWND window) {
    return reinterpret_cast<SpinControlState*>(GetWindowLongPtrA(window, 0));
}

// Needs the bitmap's width, so the bitmap must be acquired first, and must run again when the size
// or the font changes. With a width of 60, a bitmap of 12, a height of 20 and characters of 16,
// textRight is 47 and textTop is 2.
void placeTextArea(SpinControlState& state) {
    state.textRight = state.width - spinBitmap().width - 1;
    state.textTop = (state.height - state.charHeight) / 2;
}

// Reports as a standard control does: the id in the low word, the code in the high word and the
// window in lParam. SendMessage returns only after the parent has handled it.
void notifyParent(HWND window, const SpinControlState& state, WORD code) {
    SendMessageA(state.parent, WM_COMMAND, MAKEWPARAM(state.controlId, code),
                 reinterpret_cast<LPARAM>(window));
}

// The width of the text from the first visible character up to (not
// including) the position.
int textExtent(HWND window, const SpinControlState& state, int position) {
    if (position <= state.firstVisible)
        return 0;
    HDC dc = GetDC(window);
    // The text must be measured in the font it is drawn with, or the caret would stand beside the
    // characters. Without a font the device's default serves for both.
    HGDIOBJ previous = state.font ? SelectObject(dc, state.font) : nullptr;
    SIZE size{};
    GetTextExtentPoint32A(dc, state.text.c_str() + state.firstVisible,
                          position - state.firstVisible, &size);
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return size.cx;
}

// The character boundary nearest a click at x: one measuring call gives the
// extent of every visible prefix.
int positionAt(HWND window, const SpinControlState& state, int x) {
    const int count = state.length() - state.firstVisible;
    if (count <= 0)
        return state.length();
    std::vector<int> extents(static_cast<std::size_t>(count));
    HDC dc = GetDC(window);
    HGDIOBJ previousFont = state.font ? SelectObject(dc, state.font) : nullptr;
    SIZE size{};
    const bool measured = GetTextExtentExPointA(dc, state.text.c_str() + state.firstVisible, count,
                                                0, nullptr, extents.data(), &size);
    if (previousFont)
        SelectObject(dc, previousFont);
    ReleaseDC(window, dc);
    if (!measured)
        return state.length();
    int previous = 0;
    for (int i = 0; i < count; ++i) {
        // The middle of a character decides which side the click falls on, and the 1 added is the
        // left margin at which paint starts the text. With extents 8 and 16, a click at x = 5
        // gives position 0, since (8 + 0) / 2 + 1 is 5; x = 6 gives position 1, whose limit is 13.
        // A click past the last middle falls through to the end of the text.
        if (x <= (extents[static_cast<std::size_t>(i)] + previous) / 2 + 1)
            return state.firstVisible + i;
        previous = extents[static_cast<std::size_t>(i)];
    }
    return state.length();
}

void placeCaret(HWND window, const SpinControlState& state) {
    const int x = state.text.empty() ? 1 : textExtent(window, state, state.selEnd) + 1;
    SetCaretPos(x, state.textTop);
}

void setSelection(HWND window, SpinControlState& state, int start, int end) {
    const bool focus = (state.flags & kHasFocus) != 0;
    const bool drawnWithFocus = (state.flags & kDrawnWithFocus) != 0;
    // Nothing is done when both the ends and the focus are as last recorded. A focus change alone
    // gets past this test, because the highlight is drawn only with the focus.
    if (start == state.selStart && end == state.selEnd && focus == drawnWithFocus)
        return;
    // From one empty selection to another no highlighted text appears or vanishes, so moving the
    // caret is enough and the repaint is saved.
    const bool caretMoveOnly = state.selStart == state.selEnd && start == end;
    state.selStart = start;
    state.selEnd = end;
    if (!caretMoveOnly) {
        // UpdateWindow paints at once, while the caret is hidden. Hides are counted by Windows, so
        // each one here and in paint needs its matching ShowCaret.
        if (focus)
            HideCaret(window);
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        if (focus)
            ShowCaret(window);
    }
    if (focus)
        placeCaret(window, state);
    state.flags = focus ? state.flags | kDrawnWithFocus : state.flags & ~kDrawnWithFocus;
}

void writeRun(HDC dc, const SpinControlState& state, int from, int to) {
    if (to > from)
        TextOutA(dc, 0, 0, state.text.c_str() + from, to - from);
}

void paint(HWND window, SpinControlState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    const bool focus = (state.flags & kHasFocus) != 0;
    if (focus)
        HideCaret(window);
    if (!state.text.empty()) {
        HGDIOBJ previousFont = state.font ? SelectObject(dc, state.font) : nullptr;
        const RECT area{0, 0, state.textRight, state.height};
        FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
        // With TA_UPDATECP, TextOut ignores its coordinates, starts at the current position and
        // moves it past the text. That is how the runs before, in and after the selection join up
        // without being measured.
        const UINT previousAlign = SetTextAlign(dc, TA_UPDATECP);
        MoveToEx(dc, 1, state.textTop, nullptr);
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        // Puts the ends in order and keeps them from starting before the first visible character.
        // With selStart 5, selEnd 2 and firstVisible 0, the highlight runs from 2 to 5.
        const int start = std::max(state.firstVisible, std::min(state.selStart, state.selEnd));
        const int end = std::max(start, std::max(state.selStart, state.selEnd));
        if (!focus) {
            writeRun(dc, state, state.firstVisible, state.length());
        } else {
            writeRun(dc, state, state.firstVisible, start);
            SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            writeRun(dc, state, start, end);
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            writeRun(dc, state, end, state.length());
        }
        SetTextAlign(dc, previousAlign);
        if (previousFont)
            SelectObject(dc, previousFont);
    }
    if (spinBitmap().bitmap)
        drawBitmapMask(dc, spinBitmap().bitmap, state.textRight, 0);
    if (focus)
        ShowCaret(window);
    EndPaint(window, &paint);
}

LRESULT onCreate(HWND window, const CREATESTRUCTA& create) {
    auto state = std::make_unique<SpinControlState>();
    state->parent = create.hwndParent;
    state->controlId = static_cast<int>(reinterpret_cast<INT_PTR>(create.hMenu));
    state->style = create.style;
    state->width = create.cx;
    state->height = create.cy;
    state->text = create.lpszName ? create.lpszName : "";
    // The bitmap comes before placeTextArea, which subtracts its width. The window owns the state
    // once release hands the pointer over, and WM_DESTROY deletes it.
    acquireSpinBitmap();
    placeTextArea(*state);
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(state.release()));
    return 0;
}

void onSetFont(HWND window, SpinControlState& state, HFONT font, bool redraw) {
    // The handle is kept but not owned: the control does not delete it, so the font must live as
    // long as the control uses it.
    state.font = font;
    HDC dc = GetDC(window);
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(window, dc);
    state.charHeight = metrics.tmHeight;
    placeTextArea(state);
    if (redraw)
        InvalidateRect(window, nullptr, TRUE);
}

bool onKeyDown(HWND window, SpinControlState& state, WPARAM key) {
    // Keys move from selEnd and collapse the selection. With 1 to 3 selected, the left key leaves
    // the caret at 2. The ends of the text stop the movement.
    int caret = state.selEnd;
    switch (key) {
    case VK_END:
        caret = state.length();
        break;
    case VK_HOME:
        caret = 0;
        break;
    case VK_LEFT:
        caret = std::max(0, caret - 1);
        break;
    case VK_RIGHT:
        caret = std::min(state.length(), caret + 1);
        break;
    default:
        return false;
    }
    setSelection(window, state, caret, caret);
    return true;
}

LRESULT CALLBACK spinControlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        return onCreate(window, *reinterpret_cast<const CREATESTRUCTA*>(lParam));
    // Messages that arrive before WM_CREATE or after WM_DESTROY find no state and get the default
    // handling.
    SpinControlState* state = stateOf(window);
    if (!state)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_DESTROY:
        // The slot is cleared before the state is deleted, so the messages that still follow
        // WM_DESTROY cannot reach freed memory.
        SetWindowLongPtrA(window, 0, 0);
        delete state;
        releaseSpinBitmap();
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_SIZE:
        // WM_SIZE brings the client size, while onCreate takes the size of the whole window; a
        // client width of 58 is laid out as 60.
        state->width = LOWORD(lParam) + 2;
        state->height = HIWORD(lParam) + 2;
        placeTextArea(*state);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        onSetFont(window, *state, reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
        return 0;
    case WM_SETFOCUS:
        // The flag and the caret must both be there before setSelection, which reads the one and
        // places the other. The unchanged ends are passed so that a selected range is repainted
        // with its highlight.
        state->flags |= kHasFocus;
        CreateCaret(window, nullptr, 1, state->charHeight);
        setSelection(window, *state, state->selStart, state->selEnd);
        ShowCaret(window);
        notifyParent(window, *state, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // The flag is cleared first, so setSelection repaints a selected range without highlight
        // and leaves the destroyed caret alone.
        state->flags &= ~kHasFocus;
        DestroyCaret();
        setSelection(window, *state, state->selStart, state->selEnd);
        notifyParent(window, *state, EN_KILLFOCUS);
        return 0;
    case WM_SETTEXT:
        state->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The old positions could lie past the end of the new text, so the selection goes back to
        // the start.
        state->selStart = state->selEnd = 0;
        InvalidateRect(window, nullptr, TRUE);
        notifyParent(window, *state, EN_UPDATE);
        return TRUE;
    case WM_GETTEXT: {
        if (wParam == 0)
            return 0;
        // wParam counts the terminating null. A buffer of 4 takes "hel" from "hello" plus the
        // null, and the result is 3.
        const std::size_t copied =
            std::min(static_cast<std::size_t>(wParam) - 1, state->text.size());
        char* buffer = reinterpret_cast<char*>(lParam);
        state->text.copy(buffer, copied);
        buffer[copied] = '\0';
        return static_cast<LRESULT>(copied);
    }
    case WM_GETTEXTLENGTH:
        return state->length();
    case WM_PAINT:
        paint(window, *state);
        return 0;
    case WM_GETDLGCODE:
        // Without this the dialog manager would keep the arrow keys for moving between controls,
        // and they would not reach onKeyDown.
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (onKeyDown(window, *state, wParam))
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        // SetFocus runs the WM_SETFOCUS case before it returns, so the caret exists by the time
        // the click places it.
        if (GetFocus() != window)
            SetFocus(window);
        const int x = static_cast<short>(LOWORD(lParam));
        if (x < state->textRight) {
            const int caret = positionAt(window, *state, x);
            setSelection(window, *state, caret, caret);
        }
        SetCapture(window);
        return 0;
    }
    case WM_LBUTTONUP:
        ReleaseCapture();
        return 0;
    case WM_SETCURSOR: {
        POINT point;
        GetCursorPos(&point);
        ScreenToClient(window, &point);
        SetCursor(LoadCursorA(nullptr, point.x >= state->textRight ? IDC_ARROW : IDC_IBEAM));
        // A nonzero result ends the handling, so the class cursor does not replace the one just
        // set.
        return 1;
    }
    case EM_GETSEL:
        return MAKELONG(state->selStart, state->selEnd);
    case EM_SETSEL: {
        if (state->text.empty())
            return 0;
        const int start = static_cast<int>(wParam);
        int end = static_cast<int>(lParam);
        // An end that is negative or too large means the end of the text: 0 and -1 select all five
        // characters of "hello" as 0 to 5.
        if (end < 0 || end > state->length())
            end = state->length();
        setSelection(window, *state, std::clamp(start, 0, state->length()), end);
        return 0;
    }
    case EM_LIMITTEXT:
        state->textLimit = static_cast<int>(wParam);
        return 0;
    case EM_UNDO:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

bool registerSpinControlClass(HINSTANCE instance) {
    // Stored before the early return, so the bitmap can be loaded even when the class is already
    // registered.
    spinBitmap().instance = instance;
    WNDCLASSA windowClass{};
    if (GetClassInfoA(instance, kSpinControlClass, &windowClass))
        return true;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = spinControlWndProc;
    // Room for the state pointer, which stateOf reads at offset 0.
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kSpinControlClass;
    return RegisterClassA(&windowClass) != 0;
}
