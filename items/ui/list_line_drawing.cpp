/*
 * Paints the lines of owner-drawn item lists. A line gets its background, then the tree
 * connectors, the + of an automatic item, the sublist marker and the formatted columns, and last
 * the focus rectangle; the two marker steps return the x at which the next part starts. Bitmaps
 * and pen sit in one shared DrawingResources, to be loaded before lines are drawn and freed when
 * no more will be. Header lines go through the same column code, but without an item.
 */
#include "items/ui/list_line_drawing.h"

#include "core/host.h"
#include "core/ui/bitmap_drawing.h"
#include "core/ui/unique_handle.h"
#include "sheet/item_record.h"
#include "valuation/line_format.h"
#include "valuation/line_geometry.h"
#include "valuation/scratch_symbol_table.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using UniquePen = UniqueHandle<HPEN, DeleteObject>;

// The size stays 0 by 0 when the bitmap cannot be loaded, so such a marker adds nothing to widths
// and heights.
struct MarkerBitmap {
    UniqueBitmap bitmap;
    SIZE size{};
};

// The order must match kMarkerNames, because loading pairs the two by index; kMarkerCount sizes
// both arrays and has to stay last.
enum Marker { kClosedMarker, kOpenMarker, kWholeClosedMarker, kWholeOpenMarker, kMarkerCount };

struct DrawingResources {
    MarkerBitmap markers[kMarkerCount];
    UniquePen greyPen;
};

DrawingResources& resources() {
    static DrawingResources shared;
    return shared;
}

constexpr const char* kMarkerNames[kMarkerCount] = {"closlist", "openlist", "pdcllist", "pdoplist"};
constexpr COLORREF kTreeLineColour = RGB(192, 192, 192);
constexpr int kTextIndent = 4;
constexpr int kAutoMarkerIndent = 8;

int textWidth(HDC dc, std::string_view text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

void fillRect(HDC dc, const RECT& rect, int colourIndex) {
    FillRect(dc, &rect, GetSysColorBrush(colourIndex));
}

struct LineColours {
    int background;
    COLORREF text;
};

// Selection goes before exclusion: a selected item that is excluded gets the selection's text
// colour, not grey.
LineColours lineColours(const ItemRecord& item, bool selected, bool focused) {
    if (selected)
        return focused ? LineColours{COLOR_HIGHLIGHT, GetSysColor(COLOR_HIGHLIGHTTEXT)}
                       : LineColours{COLOR_INACTIVEBORDER, GetSysColor(COLOR_WINDOWTEXT)};
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // Where grey text has the colour of the window it would be invisible, so the normal text
    // colour is kept.
    if (item.hasFlag(kItemExcluded) && grey != GetSysColor(COLOR_WINDOW))
        text = grey;
    return {COLOR_WINDOW, text};
}

void drawTreeLines(HDC dc, const ItemRecord& item, const RECT& rect) {
    SelectedObject pen(dc, resources().greyPen.get());
    for (const LineSegment& segment :
         treeConnectors(item, LineRect{rect.left, rect.top, rect.right, rect.bottom})) {
        // LineTo stops short of its end point, so the last pixel of a segment is not painted.
        MoveToEx(dc, segment.x1, segment.y1, nullptr);
        LineTo(dc, segment.x2, segment.y2);
    }
}

// Only the selection display tells whole-list sublists apart; otherwise they get the plain open or
// closed marker.
const MarkerBitmap& sublistMarker(const ItemRecord& item, bool selectionDisplay) {
    const auto& markers = resources().markers;
    if (selectionDisplay && item.hasFlag2(kItem2AddWholeList))
        return markers[item.hasFlag(kItemOpen) ? kWholeOpenMarker : kWholeClosedMarker];
    return markers[item.hasFlag(kItemOpen) ? kOpenMarker : kClosedMarker];
}

// Draws the marker centred in a box as wide as the open marker; the x after
// the box.
int drawSublistMarker(HDC dc, const ItemRecord& item, bool selectionDisplay, int x,
                      const RECT& rect) {
    // The box has the same width in every state, so the text does not shift when a sublist opens
    // or closes. With an open marker 12 wide and x at 20, the text goes on at 20 + 12 + 4 = 36,
    // even if this item's own bitmap is missing.
    int boxWidth = resources().markers[kOpenMarker].size.cx;
    const MarkerBitmap& marker = sublistMarker(item, selectionDisplay);
    if (marker.bitmap)
        drawBitmapCentered(dc, RECT{x, rect.top, x + boxWidth, rect.bottom}, marker.bitmap.get(),
                           marker.size, SRCCOPY);
    return x + boxWidth + 4;
}

int drawAutoMarker(HDC dc, int x, const RECT& rect) {
    x += kAutoMarkerIndent;
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // Centres the + in the line: from 10 to 30 with a text height of 14, its top is 10 + (20 - 14)
    // / 2 = 13.
    TextOutA(dc, x, rect.top + (rect.bottom - rect.top - metrics.tmHeight) / 2, "+", 1);
    return x + textWidth(dc, "+") + 2;
}

// With a maximum of 1 the rectangle follows the selection, which drawListLine has already tied to
// the focus; otherwise ODS_FOCUS decides.
bool lineHasFocus(const DRAWITEMSTRUCT& draw, bool selected, int listMaximum) {
    return listMaximum == 1 ? selected : (draw.itemState & ODS_FOCUS) != 0;
}

} // namespace

void loadListDrawingResources(HINSTANCE instance) {
    DrawingResources& shared = resources();
    for (int i = 0; i < kMarkerCount; ++i) {
        MarkerBitmap& marker = shared.markers[i];
        marker.bitmap.reset(LoadBitmapA(instance, kMarkerNames[i]));
        BITMAP info{};
        if (marker.bitmap && GetObjectA(marker.bitmap.get(), sizeof info, &info))
            marker.size = SIZE{info.bmWidth, info.bmHeight};
    }
    shared.greyPen.reset(CreatePen(PS_SOLID, 1, kTreeLineColour));
    createScratchSymbolTable();
}

void freeListDrawingResources() {
    DrawingResources& shared = resources();
    // Replacing the whole marker also clears its size, so width and height queries give 0 from
    // here on.
    for (MarkerBitmap& marker : shared.markers)
        marker = MarkerBitmap{};
    shared.greyPen.reset();
    destroyScratchSymbolTable();
}

int listLineMarkerWidth() {
    return resources().markers[kOpenMarker].size.cx;
}

// The tallest marker counts, and the result is 0 while none is loaded.
int listLineBitmapHeight() {
    int height = 0;
    for (const MarkerBitmap& marker : resources().markers)
        height = std::max(height, static_cast<int>(marker.size.cy));
    return height;
}

void drawListLine(const DRAWITEMSTRUCT& draw, GameSystemRecord* gameSystem, bool selectionDisplay,
                  bool treeLines, int listMaximum) {
    // No message may open while a line is drawn.
    MessageSuppression quiet;
    HDC dc = draw.hDC;
    const RECT& rect = draw.rcItem;
    auto* item = reinterpret_cast<ItemRecord*>(draw.itemData);
    // An empty list box asks for item -1 to have its focus shown; a line without a record is
    // treated the same way and stays blank.
    if (draw.itemID == static_cast<UINT>(-1) || !item) {
        fillRect(dc, rect, COLOR_WINDOW);
        if (draw.itemState & ODS_FOCUS)
            DrawFocusRect(dc, &rect);
        return;
    }
    bool focused = draw.hwndItem && GetFocus() == draw.hwndItem;
    bool selected = (draw.itemState & ODS_SELECTED) != 0 && (listMaximum != 1 || focused);
    LineColours colours = lineColours(*item, selected, focused);
    fillRect(dc, rect, colours.background);
    // A negative depth counts as 0, since it would otherwise move the text left of the line's
    // edge.
    int depth = std::max(0, static_cast<int>(item->depth));
    if (treeLines && depth > 0)
        drawTreeLines(dc, *item, rect);

    // Transparent text leaves the background filled above intact. The DC comes from the list box,
    // so its old mode and colour are put back after the columns.
    int previousMode = SetBkMode(dc, TRANSPARENT);
    COLORREF previousColour = SetTextColor(dc, colours.text);
    // An item at depth 2 in a tree starts at left + 4 + 2 * kTreeIndent; without tree lines the
    // depth adds nothing.
    int x = rect.left + kTextIndent + (treeLines ? kTreeIndent * depth : 0);
    if (item->hasFlag(kItemAutoAdded))
        x = drawAutoMarker(dc, x, rect);
    if (item->isSublist())
        x = drawSublistMarker(dc, *item, selectionDisplay, x, rect);
    RECT textRect{x, rect.top, rect.right, rect.bottom};
    drawLineColumns(item->sheet, gameSystem, dc, textRect, item, selectionDisplay,
                    textOrEmpty(item->extras().format), textOrEmpty(item->extras().shortFormat));
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);

    // DrawFocusRect inverts pixels, so it comes last and once; a second call on the same rectangle
    // would erase it.
    if (lineHasFocus(draw, selected, listMaximum))
        DrawFocusRect(dc, &rect);
}

void drawLineColumns(CharacterSheet* sheet, GameSystemRecord* gameSystem, HDC dc, const RECT& rect,
                     ItemRecord* item, bool selectionDisplay, std::string_view format,
                     std::string_view secondFormat) {
    std::string chosen;
    if (item)
        chosen = chooseLineFormat(*item, selectionDisplay);
    else
        chosen = !format.empty() ? format : !secondFormat.empty() ? secondFormat : "%0ln";
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    // The columns hold starts and lengths within text, so text must stay unchanged until they are
    // drawn.
    std::vector<LineColumn> columns;
    std::string text;
    formatListLine(sheet, gameSystem, item, columns, chosen, text,
                   LineRect{rect.left, rect.top, rect.right, rect.bottom}, metrics.tmAveCharWidth,
                   false);
    int top = rect.top + (rect.bottom - rect.top - metrics.tmHeight) / 2;
    std::string_view line(text);
    std::vector<ColumnSpan> spans;
    // Header labels are measured first so that headerTextSpans can work out their room. For an
    // item spans stays empty, and the loop below uses each column's own bounds.
    if (!item) {
        std::vector<int> widths;
        for (const LineColumn& column : columns)
            widths.push_back(textWidth(dc, line.substr(column.start, column.length)));
        spans = headerTextSpans(columns, widths, textWidth(dc, " "));
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const LineColumn& column = columns[i];
        const ColumnSpan span = spans.empty() ? ColumnSpan{column.x, column.right} : spans[i];
        RECT columnRect{span.left, top, span.right, rect.bottom};
        drawFittedText(dc, line.substr(column.start, column.length), columnRect, column.align);
    }
}

int drawFittedText(HDC dc, std::string_view text, const RECT& rect, int align) {
    if (text.empty())
        return 0;
    std::string shown = fitColumnText(text, rect.right - rect.left,
                                      [dc](std::string_view part) { return textWidth(dc, part); });
    // Measured again because fitColumnText may have shortened the text. In a column from 100 to
    // 200, a shown width of 40 starts at 160 when right-aligned, at 130 when centred and at 100
    // otherwise.
    int width = textWidth(dc, shown);
    int x = rect.left;
    if (align == kLineAlignRight)
        x = rect.right - width;
    else if (align == kLineAlignCentre)
        x = rect.left + (rect.right - rect.left - width) / 2;
    TextOutA(dc, x, rect.top, shown.data(), static_cast<int>(shown.size()));
    return width;
}
