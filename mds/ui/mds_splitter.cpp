// The bar between the editor's tree and its header: it shows the sizing
// cursor, is dragged as an inverted outline and sets the tree's height when
// released.

#include "mds/ui/mds_editor.h"

#include <windowsx.h>

#include <algorithm>

namespace {

constexpr int kMinimumPane = 56;

// Worked out anew from treeHeight each time, so painting, hit testing and the start of a drag
// agree. With a treeHeight of 200 the bar starts at y 200, just below the tree.
RECT splitterRect(const MdsEditor& editor) {
    RECT client{};
    GetClientRect(editor.window, &client);
    return {0, editor.treeHeight, client.right, editor.treeHeight + kMdsSplitterHeight};
}

bool overSplitter(const MdsEditor& editor, POINT point) {
    const RECT bar = splitterRect(editor);
    return PtInRect(&bar, point) != FALSE;
}

// Inverting the same pixels twice restores them, so one call draws the outline and the next
// removes it. dragRect must not change between the two.
void invertOutline(const MdsEditor& editor) {
    HDC dc = GetDC(editor.window);
    InvertRect(dc, &editor.dragRect);
    ReleaseDC(editor.window, dc);
}

void beginDrag(MdsEditor& editor) {
    editor.dragRect = splitterRect(editor);
    invertOutline(editor);
    // With the capture, mouse messages keep coming when the pointer leaves the window, including
    // the button release that ends the drag.
    SetCapture(editor.window);
    editor.draggingSplitter = true;
}

void moveDrag(MdsEditor& editor, int y) {
    RECT client{};
    GetClientRect(editor.window, &client);
    invertOutline(editor);
    // Both panes keep kMinimumPane. In a client area 400 high, y 20 becomes 56 and y 390 becomes
    // 344. The maximum is applied last, so in a window too low for both the upper limit gives way.
    const int top =
        std::max(kMinimumPane, std::min(y, static_cast<int>(client.bottom) - kMinimumPane));
    editor.dragRect.top = top;
    editor.dragRect.bottom = top + kMdsSplitterHeight;
    invertOutline(editor);
}

void endDrag(MdsEditor& editor) {
    invertOutline(editor);
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once. With the flag still
    // set, that case would invert the outline again and leave it on the screen.
    editor.draggingSplitter = false;
    ReleaseCapture();
    editor.treeHeight = editor.dragRect.top;
    layOutEditor(editor);
}

void paintSplitter(const MdsEditor& editor) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(editor.window, &paint);
    const RECT bar = splitterRect(editor);
    FillRect(dc, &bar, GetSysColorBrush(COLOR_3DLIGHT));
    HPEN highlight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
    HGDIOBJ old = SelectObject(dc, highlight);
    MoveToEx(dc, bar.left, bar.top, nullptr);
    LineTo(dc, bar.right, bar.top);
    SelectObject(dc, shadow);
    // The rectangle's bottom lies outside it, so its last row of pixels is bottom - 1.
    MoveToEx(dc, bar.left, bar.bottom - 1, nullptr);
    LineTo(dc, bar.right, bar.bottom - 1);
    // A pen can't be deleted properly while it is selected into a device context, so the old one
    // goes back first.
    SelectObject(dc, old);
    DeleteObject(highlight);
    DeleteObject(shadow);
    EndPaint(editor.window, &paint);
}

} // namespace

// True means the message is dealt with here. A move that only sets the cursor returns false.
bool onSplitterMessage(MdsEditor& editor, UINT message, WPARAM, LPARAM lParam) {
    // The signed macros matter during a drag, when the captured pointer can be above or left of
    // the window and its coordinates negative. For WM_CAPTURECHANGED lParam is a window handle, so
    // point is used in the mouse cases only.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_MOUSEMOVE:
        if (editor.draggingSplitter)
            moveDrag(editor, point.y);
        else if (overSplitter(editor, point))
            SetCursor(LoadCursorA(nullptr, IDC_SIZENS));
        return editor.draggingSplitter;
    case WM_LBUTTONDOWN:
        if (!overSplitter(editor, point))
            return false;
        beginDrag(editor);
        return true;
    case WM_LBUTTONUP:
        if (!editor.draggingSplitter)
            return false;
        endDrag(editor);
        return true;
    case WM_CAPTURECHANGED:
        // Capture taken away mid-drag: the outline goes, the layout stays.
        if (editor.draggingSplitter && reinterpret_cast<HWND>(lParam) != editor.window) {
            invertOutline(editor);
            editor.draggingSplitter = false;
        }
        return false;
    case WM_PAINT:
        paintSplitter(editor);
        return true;
    default:
        return false;
    }
}
