/*
 * Paints a template page in the designer and draws the marks laid over it. A page paint goes from
 * the background pages to the page's own objects and then the handles of the selected ones,
 * skipping what lies outside the clip rectangle. Handles and drag outlines go through
 * InvertingTools, which sets the DC to invert what is there and puts the DC back when it goes out
 * of scope, so the same call made a second time erases the mark.
 */
#include "printing/ui/designer_drawing.h"

#include "printing/template_editor.h"
#include "printing/ui/print_page_drawing.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kNoPictureReference = "Double-click here to set picture reference.";

// The two points may lie in any order; x1 = 80 and x2 = 20 give left 20 and right 80.
RECT definingRect(const PrintTemplateObject& object) {
    const DevicePoints& d = object.device;
    return {std::min(d.x1, d.x2), std::min(d.y1, d.y2), std::max(d.x1, d.x2), std::max(d.y1, d.y2)};
}

bool meets(const PrintTemplateObject& object, const RECT& clip) {
    const DeviceRect b = boundsOf(object);
    return b.intersects({clip.left, clip.top, clip.right, clip.bottom});
}

// A picture reference on the screen: its reference text in a black frame.
void drawPictureReferenceBox(const PrintTemplateObject& object, HDC dc) {
    RECT rect = definingRect(object);
    const std::optional<std::string>& reference = object.extras().text;
    const std::string& text =
        reference && !reference->empty() ? *reference : std::string(kNoPictureReference);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    rect = definingRect(object);
    FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Inverting the screen under the pen: drawn twice, nothing shows.
class InvertingTools {
  public:
    InvertingTools(HDC dc, int penStyle, bool brush) : dc_(dc) {
        // With a black pen R2_NOTXORPEN yields the complement of each pixel: 0x00FF00 becomes
        // 0xFF00FF, and back again on the second pass.
        oldRop_ = SetROP2(dc_, R2_NOTXORPEN);
        // If CreatePen fails the stock black pen steps in, which inverts just as well but without
        // dots.
        pen_ = penStyle == PS_DOT ? CreatePen(PS_DOT, 0, RGB(0, 0, 0)) : nullptr;
        oldPen_ = SelectObject(dc_, pen_ ? static_cast<HGDIOBJ>(pen_) : GetStockObject(BLACK_PEN));
        oldBrush_ = SelectObject(dc_, GetStockObject(brush ? BLACK_BRUSH : NULL_BRUSH));
    }
    ~InvertingTools() {
        // The old pen goes back in before the created one is deleted, as a pen must not be deleted
        // while it is selected into a DC.
        SelectObject(dc_, oldBrush_);
        SelectObject(dc_, oldPen_);
        SetROP2(dc_, oldRop_);
        if (pen_)
            DeleteObject(pen_);
    }
    // A copy would delete the same pen twice.
    InvertingTools(const InvertingTools&) = delete;
    InvertingTools& operator=(const InvertingTools&) = delete;

  private:
    HDC dc_;
    HPEN pen_ = nullptr;
    HGDIOBJ oldPen_ = nullptr;
    HGDIOBJ oldBrush_ = nullptr;
    int oldRop_ = 0;
};

} // namespace

void drawDesignerObject(const PrintTemplate& printTemplate, const PrintTemplateObject& object,
                        HDC dc) {
    if (object.type == kObjectPictureReference) {
        drawPictureReferenceBox(object, dc);
        return;
    }
    const PrintObjectExtras& extras = object.extras();
    std::string text = extras.text.value_or("");
    // A continuation box shows its link in place of text: the tag "Body" is drawn as
    // "Continuation: Body".
    if (object.type == kObjectTextBox && (object.textFlags & kTextContinuationBox) &&
        extras.continuationTag)
        text = "Continuation: " + *extras.continuationTag;
    drawTemplateObject(printTemplate, object, text, dc, true);
}

void drawDesignerPage(const PrintTemplate& printTemplate, const PrintTemplatePage& page, HDC dc,
                      const RECT& clip) {
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    const std::vector<const PrintTemplatePage*> backgrounds =
        backgroundPagesOf(printTemplate, page);
    // Painted from the last entry to the first, so the first one ends up on top of the other
    // backgrounds.
    for (auto background = backgrounds.rbegin(); background != backgrounds.rend(); ++background) {
        for (const auto& object : (*background)->objects()) {
            if (meets(*object, clip))
                drawDesignerObject(printTemplate, *object, dc);
        }
    }
    for (const auto& object : page.objects()) {
        if (meets(*object, clip))
            drawDesignerObject(printTemplate, *object, dc);
    }
    // A separate pass, so that no object painted later covers a handle; objects of background
    // pages get none.
    for (const auto& object : page.objects()) {
        if (isSelected(*object) && meets(*object, clip))
            drawObjHandles(dc, *object);
    }
    RestoreDC(dc, saved);
}

void drawHandle(HDC dc, int32_t x, int32_t y) {
    InvertingTools tools(dc, PS_SOLID, true);
    const DeviceRect square = handleRect({x, y});
    Rectangle(dc, square.left, square.top, square.right, square.bottom);
}

void drawObjHandles(HDC dc, const PrintTemplateObject& object) {
    for (DevicePoint handle : drawnHandlePoints(object))
        drawHandle(dc, handle.x, handle.y);
}

void drawDragOutline(HDC dc, int16_t type, DevicePoint first, DevicePoint second, bool square) {
    // The hollow brush leaves the inside alone; only the border is inverted.
    InvertingTools tools(dc, PS_DOT, false);
    const DevicePoints points =
        geometryFromPoints(type == 0 ? int16_t{kObjectRectangle} : type, first, second, square);
    switch (type) {
    case kObjectLine:
    case kObjectHorizontalLine:
    case kObjectVerticalLine:
        MoveToEx(dc, points.x1, points.y1, nullptr);
        LineTo(dc, points.x2, points.y2);
        break;
    case kObjectEllipse:
        Ellipse(dc, points.x1, points.y1, points.x2, points.y2);
        break;
    case 0:
        // Rectangle leaves out its right and bottom edges; adding 1 puts the border on the second
        // point itself, at column 20 and not 19 for x2 = 20.
        Rectangle(dc, points.x1, points.y1, points.x2 + 1, points.y2 + 1);
        break;
    default:
        Rectangle(dc, points.x1, points.y1, points.x2, points.y2);
        break;
    }
}
