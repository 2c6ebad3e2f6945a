/*
 * Draws one prepared page, object by object, on a printer or screen context with plain GDI calls.
 * drawPrintPage walks the page's objects in their stored order, drawObject finds the text or
 * picture that belongs to each, and drawTemplateShape picks the drawing routine by the object's
 * type. drawTemplateObject enters at drawTemplateShape with text from its caller. Positions come
 * from each object's device points, so these must be worked out for the context's resolution
 * before anything is drawn. Pens, brushes and fonts are made for a single object and deleted once
 * it is drawn.
 */
#include "printing/ui/print_page_drawing.h"

#include "dialogs/ui/picture_drawing.h"
#include "dialogs/ui/text_block_drawing.h"
#include "printing/object_lines.h"
#include "printing/sheet_page_services.h"
#include "printing/template_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The pen and brush of an object, selected while it is drawn.
class ObjectTools {
  public:
    // alwaysPen is for lines, which would be invisible without the framed flag.
    ObjectTools(HDC dc, const PrintTemplateObject& object, bool alwaysPen) : dc_(dc) {
        const ObjectAttributes& attributes = object.attributes;
        // Cells are drawn with the frame's pen, and take the frame with them.
        if (alwaysPen || (attributes.flags & kAttributeFramed) || dividedIntoCells(object))
            pen_ = CreatePen(PS_SOLID, std::max<int>(1, attributes.penWidth), attributes.lineColor);
        if (attributes.flags & kAttributeFilled)
            brush_ = CreateSolidBrush(attributes.fillColor);
        // A context always has some pen and brush selected, so a missing one is replaced by the
        // stock null tool; otherwise the shape would be drawn with whatever the caller had
        // selected.
        oldPen_ = SelectObject(dc_, pen_ ? static_cast<HGDIOBJ>(pen_) : GetStockObject(NULL_PEN));
        oldBrush_ =
            SelectObject(dc_, brush_ ? static_cast<HGDIOBJ>(brush_) : GetStockObject(NULL_BRUSH));
    }
    // The old tools go back first, because a pen or brush must not be deleted while a context has
    // it selected. For the stock null tools pen_ and brush_ stay null, so nothing is deleted.
    ~ObjectTools() {
        SelectObject(dc_, oldPen_);
        SelectObject(dc_, oldBrush_);
        if (pen_)
            DeleteObject(pen_);
        if (brush_)
            DeleteObject(brush_);
    }
    // A copy would restore the context and delete the same handles twice.
    ObjectTools(const ObjectTools&) = delete;
    ObjectTools& operator=(const ObjectTools&) = delete;
    bool framed() const { return pen_ != nullptr; }

  private:
    HDC dc_;
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;
    HGDIOBJ oldPen_ = nullptr;
    HGDIOBJ oldBrush_ = nullptr;
};

// The two device points may lie in either order: (90, 40) and (10, 70) give left 10, top 40, right
// 90, bottom 70.
RECT boxOf(const PrintTemplateObject& object) {
    const DevicePoints& d = object.device;
    return {std::min(d.x1, d.x2), std::min(d.y1, d.y2), std::max(d.x1, d.x2), std::max(d.y1, d.y2)};
}

void drawBox(HDC dc, const PrintTemplateObject& object) {
    ObjectTools tools(dc, object, false);
    const RECT box = boxOf(object);
    // With no pen GDI leaves out the right and bottom edge of the fill.
    const int extra = tools.framed() ? 0 : 1;
    // A box from 10 to 50 covers pixels 10 to 49 when framed. Without a pen it is passed as 10 to
    // 51, and the fill covers the same pixels.
    Rectangle(dc, box.left, box.top, box.right + extra, box.bottom + extra);
}

void drawSegments(HDC dc, const std::vector<DeviceSegment>& segments) {
    for (const DeviceSegment& segment : segments) {
        MoveToEx(dc, segment.from.x, segment.from.y, nullptr);
        LineTo(dc, segment.to.x, segment.to.y);
    }
}

// An empty list returns before any tool is made, so callers need not ask first whether the object
// is divided. The pen is forced, as the dividing lines must show even on an object without a
// frame.
void drawCells(HDC dc, const PrintTemplateObject& object) {
    const std::vector<DeviceSegment> lines = cellLines(object);
    if (lines.empty())
        return;
    ObjectTools tools(dc, object, true);
    drawSegments(dc, lines);
}

// The height is measured with the font selected in the target context, so it fits that device's
// resolution. If no font can be made the system font is measured instead, which still gives a
// usable height.
int32_t textHeightOf(HDC dc, const TextStyle& style) {
    HFONT font = createTextStyleFont(dc, style);
    HGDIOBJ previous =
        SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    if (font)
        DeleteObject(font);
    return metrics.tmHeight;
}

// A line under each text line the style's font would write, in every
// column, with a thin pen of the line colour.
void drawRuledLines(HDC dc, const PrintTemplate& source, const PrintTemplateObject& object) {
    const TextStyle& style = object.extras().textStyle;
    const int perInchX = source.pixelsPerInchX;
    const int perInchY = source.pixelsPerInchY;
    const TextBlockRect text = flowTextRect(object);
    const RuledLines ruled =
        ruledLines({{text.left, text.top, text.right, text.bottom},
                    textHeightOf(dc, style),
                    style.lineHeight >= 1 ? twipsToDevice(style.lineHeight, perInchY) : 0,
                    style.columns,
                    twipsToDevice(style.columnSpacing, perInchX)});
    // Five twips are 1/288 inch, about 2 pixels at 600 per inch. Should the width come out as 0 on
    // a coarse device, GDI still draws a line one pixel wide.
    HPEN pen = CreatePen(PS_SOLID, twipsToDevice(5, perInchX), object.attributes.lineColor);
    HGDIOBJ previous = SelectObject(dc, pen);
    for (int32_t left : ruled.columnLefts) {
        for (int32_t y : ruled.rows) {
            MoveToEx(dc, left, y, nullptr);
            LineTo(dc, left + ruled.columnWidth, y);
        }
    }
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void drawText(HDC dc, const PrintTemplate& source, const PrintTemplateObject& object,
              std::string_view text, bool midParagraph, bool showRules) {
    // The order matters: the box brings the fill, which would cover cells, rules or text drawn
    // before it.
    drawBox(dc, object);
    drawCells(dc, object);
    if (showRules && (object.attributes.flags & kAttributeRuled))
        drawRuledLines(dc, source, object);
    // drawRuledLines starts from this same rectangle, which keeps the rules aligned with the text
    // lines.
    const TextBlockRect inside = flowTextRect(object);
    const RECT rect{inside.left, inside.top, inside.right, inside.bottom};
    POINT position{rect.left, rect.top};
    drawTextBlock(dc, false, text, object.extras().textStyle, midParagraph, true, rect, &position,
                  nullptr);
}

// A horizontal or vertical line: a bar when it is wider than a pixel.
void drawStraightLine(HDC dc, const PrintTemplateObject& object) {
    // A wide solid pen has round ends that reach past the end points; a filled rectangle keeps
    // exactly to the bar's bounds.
    if (const std::optional<DeviceRect> bar = lineBar(object)) {
        HBRUSH brush = CreateSolidBrush(object.attributes.lineColor);
        const RECT rect{bar->left, bar->top, bar->right, bar->bottom};
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        return;
    }
    ObjectTools tools(dc, object, true);
    MoveToEx(dc, object.device.x1, object.device.y1, nullptr);
    LineTo(dc, object.device.x2, object.device.y2);
}

// A regular polygon in the box, turned by its angle in degrees.
void drawPolygon(HDC dc, const PrintTemplateObject& object) {
    // The corners are fitted into the sorted box, so the order of the device points does not
    // mirror the figure. Polygon joins the last corner to the first by itself.
    const RECT box = boxOf(object);
    std::vector<POINT> corners;
    for (DevicePoint corner : makePolygonPoints(object.sides, object.rotation,
                                                {box.left, box.top, box.right, box.bottom}))
        corners.push_back({corner.x, corner.y});
    ObjectTools tools(dc, object, false);
    Polygon(dc, corners.data(), static_cast<int>(corners.size()));
}

// The metafile plays in its own mapping mode from the rectangle's corner;
// the scaling modes stretch it over the rectangle. The context is left as it
// was found.
void playMetafile(HDC dc, const PrintTemplateObject& object) {
    const PrintObjectExtras& extras = object.extras();
    if (extras.metafileBits.empty())
        return;
    // The bits are made into a metafile in memory that belongs to this function and is deleted
    // after playing.
    HMETAFILE metafile = SetMetaFileBitsEx(static_cast<UINT>(extras.metafileBits.size()),
                                           extras.metafileBits.data());
    if (!metafile)
        return;
    const DevicePoints& d = object.device;
    POINT corner{std::min(d.x1, d.x2), std::min(d.y1, d.y2)};
    // The corner must be converted while the caller's mapping is still in force. The viewport
    // origin is set in device units, and the calls below replace the caller's origin, such as the
    // preview's scroll offset.
    LPtoDP(dc, &corner, 1);
    // The saved state also brings back tools and modes that the metafile's own records change
    // while it plays.
    const int saved = SaveDC(dc);
    SetMapMode(dc, extras.mappingMode);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, corner.x, corner.y, nullptr);
    // GDI heeds a viewport extent in these two modes only; in the others the scale is fixed.
    if (extras.mappingMode == MM_ISOTROPIC || extras.mappingMode == MM_ANISOTROPIC)
        SetViewportExtEx(dc, std::abs(d.x2 - d.x1), std::abs(d.y2 - d.y1), nullptr);
    PlayMetaFile(dc, metafile);
    RestoreDC(dc, saved);
    DeleteMetaFile(metafile);
}

// Text comes from the caller: what flowed into a box when printing, the
// object's own text in the designer.
void drawTemplateShape(const PrintTemplate& source, const PrintTemplateObject& object,
                       const std::string_view* text, bool midParagraph, HDC dc, bool showRules) {
    const DevicePoints& d = object.device;
    switch (object.type) {
    case kObjectRectangle:
        drawBox(dc, object);
        drawCells(dc, object);
        break;
    case kObjectRoundRectangle: {
        {
            // The inner scope puts the caller's pen and brush back before drawCells selects its
            // own.
            ObjectTools tools(dc, object, false);
            const RECT box = boxOf(object);
            RoundRect(dc, box.left, box.top, box.right, box.bottom,
                      twipsToDevice(object.cornerWidth, source.pixelsPerInchX),
                      twipsToDevice(object.cornerHeight, source.pixelsPerInchY));
        }
        drawCells(dc, object);
        break;
    }
    case kObjectEllipse: {
        ObjectTools tools(dc, object, false);
        const RECT box = boxOf(object);
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
        break;
    }
    case kObjectLine: {
        ObjectTools tools(dc, object, true);
        // The points are used unsorted: a line from (10, 50) to (60, 20) would slope the other way
        // if it were drawn across boxOf's corners.
        MoveToEx(dc, d.x1, d.y1, nullptr);
        LineTo(dc, d.x2, d.y2);
        break;
    }
    case kObjectHorizontalLine:
    case kObjectVerticalLine:
        drawStraightLine(dc, object);
        break;
    case kObjectPolygon:
        drawPolygon(dc, object);
        break;
    case kObjectText:
    case kObjectTextBox:
    case kObjectFlowText:
        // A null pointer means no text at all, leaving only box and cells. Empty text is
        // different: it still goes through drawText, so its ruled lines appear.
        if (text) {
            drawText(dc, source, object, *text, midParagraph, showRules);
        } else {
            drawBox(dc, object);
            drawCells(dc, object);
        }
        break;
    case kObjectBitmap: {
        drawBox(dc, object);
        const TextBlockRect inside = flowTextRect(object);
        drawPicture(dc, object.extras().picture,
                    {inside.left, inside.top, inside.right, inside.bottom});
        break;
    }
    case kObjectMetafile:
        playMetafile(dc, object);
        break;
    default:
        // Picture references show their frame.
        drawBox(dc, object);
        break;
    }
}

// A reference that names nothing it can draw leaves its frame on paper.
void drawReferencedPicture(const PrintCopy& copy, const PrintTemplateObject& object, HDC dc) {
    // Pictures are keyed by the address of the object, so a copy of the object would not be found.
    const auto found = copy.pictures.find(&object);
    const RECT box = boxOf(object);
    // There are three outcomes. An entry that is absent or not marked as drawn gets a frame, one
    // marked as drawn but holding no picture leaves the paper empty, and a picture that fails to
    // draw gets a frame.
    const bool drawn =
        found != copy.pictures.end() && found->second.drawn &&
        (!found->second.picture.hasPicture() || drawPicture(dc, found->second.picture, box));
    if (!drawn)
        FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void drawObject(const PrintCopy& copy, const PageObject& entry, HDC dc, bool showRules) {
    const PrintTemplateObject& object = entry.drawn();
    showRules = showRules || entry.fromBackground;
    if (object.type == kObjectText) {
        const std::string_view text =
            object.extras().text ? std::string_view(*object.extras().text) : std::string_view();
        drawTemplateShape(*copy.source, object, &text, false, dc, showRules);
    } else if (object.type == kObjectFlowText && entry.flow) {
        const std::string_view text = copy.flowedText(*entry.flow);
        drawTemplateShape(*copy.source, object, &text, (object.textFlags & kTextMidParagraph) != 0,
                          dc, showRules);
    } else if (object.type == kObjectPictureReference) {
        drawReferencedPicture(copy, object, dc);
    } else if (object.type != kObjectFlowText) {
        // A flow text object without a flow reaches no branch and draws nothing, not even its box.
        // A kObjectTextBox comes here with null text and shows its box and cells.
        drawTemplateShape(*copy.source, object, nullptr, false, dc, showRules);
    }
}

} // namespace

void drawTemplateObject(const PrintTemplate& source, const PrintTemplateObject& object,
                        std::string_view text, HDC dc, bool showRules) {
    drawTemplateShape(source, object, &text, false, dc, showRules);
}

void drawPrintPage(const PrintCopy& copy, std::size_t pageIndex, HDC dc, bool showRules) {
    // An index past the last page draws nothing, so an empty copy needs no check by the caller.
    if (pageIndex >= copy.pages.size())
        return;
    const int saved = SaveDC(dc);
    // In opaque mode the background colour would be painted behind the letters, over fills drawn
    // earlier.
    SetBkMode(dc, TRANSPARENT);
    // Later objects cover earlier ones, so the stored order is also the stacking order.
    for (const PageObject& entry : copy.pages[pageIndex].objects)
        drawObject(copy, entry, dc, showRules);
    RestoreDC(dc, saved);
}
