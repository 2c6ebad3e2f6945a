/*
 * Creates and paints pairs of owner-drawn buttons from two bitmaps shared by the whole program.
 * Loading comes first, since the width of new buttons depends on the up arrow's size; painting
 * then works from the DRAWITEMSTRUCT of one button at a time. Without a bitmap the width still
 * follows from the field's height, and the face is painted without an arrow.
 */
#include "core/ui/arrow_buttons.h"

#include "core/ui/bitmap_drawing.h"
#include "core/ui/program_context.h"
#include "core/ui/unique_handle.h"
#include "core/ui/window_ops.h"

#include <algorithm>

namespace {

struct ArrowBitmap {
    UniqueBitmap bitmap;
    SIZE size{};
};

struct ArrowBitmaps {
    ArrowBitmap up;
    ArrowBitmap down;
};

ArrowBitmaps& arrowBitmaps() {
    static ArrowBitmaps shared;
    return shared;
}

void loadArrowBitmap(ArrowBitmap& arrow, const char* resourceName) {
    // Stays zero when loading fails, so the arrow's size does too.
    BITMAP info{};
    arrow.bitmap = loadBitmapInfo(resourceName, info);
    arrow.size = SIZE{info.bmWidth, info.bmHeight};
}

HWND createArrowButton(HWND parent, int id, int x, int y, int width, int height) {
    return CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | WS_BORDER | BS_OWNERDRAW, x, y,
                           width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           programContext().instance, nullptr);
}

void drawLine(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

using UniquePen = UniqueHandle<HPEN, DeleteObject>;

UniquePen systemPen(int colourIndex) {
    return UniquePen(CreatePen(PS_SOLID, 1, GetSysColor(colourIndex)));
}

// The bevel of a button face; the image area that is left.
RECT drawBevel(HDC dc, RECT rect, bool pressed) {
    UniquePen shadow = systemPen(COLOR_BTNSHADOW);
    // LineTo leaves out its end point, so the lines of a raised face meet without overlapping. On
    // a face of 16 by 12, the highlight takes column 0 down to row 10 and row 0 up to column 14,
    // the shadow row 11 and all of column 15.
    const int right = rect.right - 1;
    const int bottom = rect.bottom - 1;
    if (pressed) {
        SelectedObject pen(dc, shadow.get());
        drawLine(dc, rect.left, bottom, rect.left, rect.top);
        drawLine(dc, rect.left, rect.top, rect.right, rect.top);
        // Moves the arrow one pixel right and down, so that the button seems to sink.
        OffsetRect(&rect, 1, 1);
        return rect;
    }
    UniquePen highlight = systemPen(COLOR_BTNHIGHLIGHT);
    {
        SelectedObject pen(dc, highlight.get());
        drawLine(dc, rect.left, bottom - 1, rect.left, rect.top);
        drawLine(dc, rect.left, rect.top, right, rect.top);
    }
    SelectedObject pen(dc, shadow.get());
    drawLine(dc, rect.left, bottom, right, bottom);
    drawLine(dc, right, bottom, right, rect.top - 1);
    return rect;
}

} // namespace

void loadArrowBitmaps() {
    loadArrowBitmap(arrowBitmaps().up, "upBtn");
    loadArrowBitmap(arrowBitmaps().down, "dnBtn");
}

void freeArrowBitmaps() {
    arrowBitmaps() = ArrowBitmaps{};
}

int createArrowButtons(HWND parent, int upId, int downId, HWND edit, bool narrow) {
    RECT field = getWindowRectInParent(edit);
    const int height = field.bottom - field.top;
    if (narrow) {
        field.right -= height / 2 + 2;
        MoveWindow(edit, field.left, field.top, field.right - field.left, height, TRUE);
    }
    // With a field 20 high, the up button is 11 high and the down one starts at 10, so their
    // borders share a row. In the same way the buttons cover the field's last column.
    const int x = field.right - 1;
    const int width = std::max<int>(height / 2, arrowBitmaps().up.size.cx + 6);
    if (!createArrowButton(parent, upId, x, field.top, width, height / 2 + 1))
        return 0;
    return createArrowButton(parent, downId, x, field.top + height / 2, width, height / 2) ? 1 : 0;
}

void drawArrowButton(const DRAWITEMSTRUCT& draw, bool down) {
    HDC dc = draw.hDC;
    UniqueBrush face(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
    FillRect(dc, &draw.rcItem, face.get());
    const RECT image = drawBevel(dc, draw.rcItem, (draw.itemState & ODS_SELECTED) != 0);
    // A monochrome bitmap is drawn in these two colours: 0 bits take the text colour, 1 bits the
    // background colour.
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    const ArrowBitmap& arrow = down ? arrowBitmaps().down : arrowBitmaps().up;
    if (arrow.bitmap)
        drawBitmapCentered(dc, image, arrow.bitmap.get(), arrow.size, SRCCOPY);
}
