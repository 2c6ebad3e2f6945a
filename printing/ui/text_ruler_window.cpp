/*
 * Runs the ruler above a text object in the designer, where the mouse sets tab stops and indents.
 * syncDesignerRuler picks the object and moves, replaces or removes the window. A press starts a
 * drag in the shared drag state, moves shift only the drawn marker, and the release stores the new
 * style through the editor. The designer's ruler and rulerObject, the object's kObjectHasRuler
 * flag and the marker count have to change together, whichever way the window goes.
 */
#include "printing/ui/text_ruler_window.h"

#include "core/measurement.h"
#include "core/preferences.h"
#include "core/ui/bitmap_drawing.h"
#include "core/ui/program_context.h"
#include "printing/margin_measure.h"
#include "printing/text_ruler.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// Slots 0 to 3 are the tab markers, indexed directly by a tab stop's kind, so the order of the
// names below must follow the kinds.
enum Marker { kIndentLeft = 4, kIndentFirst = 5, kMarkerCount = 6 };
constexpr const char* kMarkerNames[kMarkerCount] = {"tableft", "tabright", "tabcent",
                                                    "tabdec",  "indntlft", "indnt1st"};

// The markers, loaded with the first ruler and freed with the last.
struct RulerMarkers {
    // The number of live rulers: raised in WM_CREATE, lowered once for each ruler that goes.
    int users = 0;
    std::array<UniqueBitmap, kMarkerCount> bitmaps;
    std::array<BITMAP, kMarkerCount> sizes{};
};
RulerMarkers& markers() {
    static RulerMarkers shared;
    return shared;
}

enum class DragKind { none, tabStop, leftIndent, firstIndent };

// One ruler drags at a time: it has the mouse captured.
struct RulerDrag {
    DragKind kind = DragKind::none;
    // Stays -1 while an indent is dragged.
    int index = -1; // the dragged tab stop
    POINT press{};
    // Painting checks this point to hide a tab stop that has been pulled off the ruler.
    POINT current{};
    // Added to the marker's position when painting; the object's style keeps its old value until
    // the release.
    int32_t distanceX = 0;
    int32_t distanceY = 0;
    int32_t grab = 0; // from the press to the marker's left edge
};
RulerDrag drag;

Designer* designerOf(HWND ruler) {
    return reinterpret_cast<Designer*>(GetWindowLongPtrA(ruler, GWLP_USERDATA));
}

// Compares addresses only and never looks into the object, so it can be asked about a pointer
// whose object has already been deleted.
bool holdsObject(Designer& designer, const PrintTemplateObject* object) {
    if (!object)
        return false;
    for (const auto& held : designer.editor->page().objects()) {
        if (held.get() == object)
            return true;
    }
    return false;
}

// The sizes come from the loaded bitmaps, so the markers must be loaded before a layout is of use.
// The lower bound of 1 keeps a zero resolution out of the conversions.
RulerLayout layoutOf(const Designer& designer) {
    RulerLayout layout;
    layout.markerWidth = markers().sizes[kTabLeft].bmWidth;
    layout.markerHeight = markers().sizes[kTabLeft].bmHeight;
    layout.indentWidth = markers().sizes[kIndentLeft].bmWidth;
    layout.pixelsPerInch = std::max(1, designer.printTemplate->pixelsPerInchX);
    return layout;
}

int32_t textWidth(const PrintTemplateObject& object) {
    return object.bounds.x2 - object.bounds.x1;
}

// Reaches one margin to the left of the text so that the scale's zero meets the inner edge of the
// frame. With x1 100, x2 300, pen 2, margin 20 and no scrolling, the left is 82, the zero lies at
// 82 + 20 = 102 and the right is 298.
RECT rulerPlace(const Designer& designer, const PrintTemplateObject& object) {
    const int32_t margin = layoutOf(designer).margin();
    const int32_t pen = object.attributes.penWidth;
    const int x = object.bounds.x1 - margin + pen - designer.scrollX;
    const int y = object.bounds.y1 - kRulerHeight - designer.scrollY;
    return {x, y, x + textWidth(object) + margin - 2 * pen, y + kRulerHeight};
}

void placeRuler(HWND ruler, const Designer& designer) {
    if (!designer.rulerObject)
        return;
    const RECT place = rulerPlace(designer, *designer.rulerObject);
    RECT now;
    GetWindowRect(ruler, &now);
    // GetWindowRect answers in screen coordinates, while MoveWindow places a child in its parent's
    // client coordinates.
    MapWindowPoints(nullptr, designer.window, reinterpret_cast<POINT*>(&now), 2);
    if (EqualRect(&now, &place))
        return;
    MoveWindow(ruler, place.left, place.top, place.right - place.left, place.bottom - place.top,
               TRUE);
}

// The ruler's style changes the object's through the editor, which keeps
// the old one for Undo and marks the template modified.
void applyStyle(Designer& designer, const TextStyle& style) {
    PrintTemplateObject changed = *designer.rulerObject;
    changed.editExtras().textStyle = style;
    designer.editor->updateObject(*designer.rulerObject, changed);
    invalidateDesignerDamage(designer);
}

// Centres ticks of different lengths on the same height: length 11 runs from y 3 to 15 and length
// 5 from 6 to 12, both around 9. LineTo leaves out its end point.
void tick(HDC dc, int32_t x, int32_t length) {
    MoveToEx(dc, x, 14 - length - (11 - length) / 2, nullptr);
    LineTo(dc, x, 15 - (11 - length) / 2);
}

// Decides whether a dragged tab stop is kept or removed. There is no limit on the right, and a
// point exactly on the margin counts as outside.
bool insideRuler(const RulerLayout& layout, POINT point) {
    return point.x > layout.margin() && point.y >= 0 && point.y <= kRulerHeight;
}

void paintRuler(HWND ruler, Designer& designer) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(ruler, &paint);
    const PrintTemplateObject& object = *designer.rulerObject;
    const TextStyle& style = object.extras().textStyle;
    const RulerLayout layout = layoutOf(designer);
    const int32_t m = layout.margin();
    const int32_t w = layout.markerWidth;
    const int32_t h = layout.markerHeight;
    // The old font and pen are selected back before EndPaint. Stock objects are not deleted.
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    SetBkMode(dc, TRANSPARENT);
    // The box is 4 pixels larger than a marker in both directions, which leaves 2 pixels around
    // the one drawn inside it.
    const int32_t boxTop = (kRulerHeight - h) / 2 - 2;
    Rectangle(dc, 2, boxTop, 2 + w + 4, boxTop + h + 4);
    // Clamped so that an odd value in the template cannot pick an indent marker or run past the
    // array.
    const int32_t kind = std::clamp(designer.printTemplate->rulerTabKind, 0, 3);
    drawBitmapMask(dc, markers().bitmaps[kind].get(), 4, boxTop + 2);
    const bool centimetres = marginUnit(preferences().measure) == kUnitCentimetres;
    const RulerScale scale = rulerScale(layout, centimetres, textWidth(object));
    for (const RulerTick& mark : scale.ticks)
        tick(dc, mark.x, mark.length);
    SetTextAlign(dc, TA_CENTER | TA_BASELINE);
    for (const RulerNumber& number : scale.numbers)
        TextOutA(dc, number.x, 14, number.text.c_str(), static_cast<int>(number.text.size()));
    for (std::size_t i = 0; i < style.tabStops.size(); ++i) {
        // Half the marker's width is taken off so that its middle stands on the stop.
        int32_t x = m + layout.toPixels(style.tabStops[i].position) - w / 2;
        if (drag.kind == DragKind::tabStop && static_cast<int>(i) == drag.index) {
            // Left out while the pointer is off the ruler, which shows that letting go there
            // removes the stop.
            if (!insideRuler(layout, drag.current))
                continue;
            x += drag.distanceX;
        }
        const int kindOfStop = std::clamp<int>(style.tabStops[i].kind, 0, 3);
        drawBitmapMask(dc, markers().bitmaps[kindOfStop].get(), x, 23 - h);
    }
    const int32_t left = layout.toPixels(style.leftIndent) +
                         (drag.kind == DragKind::leftIndent ? drag.distanceX : 0);
    const int32_t first = layout.toPixels(style.firstIndent) +
                          (drag.kind == DragKind::firstIndent ? drag.distanceX : 0);
    // The left indent marker stands with its foot at y 15 and the first-line marker hangs from y
    // 2, so both can be told apart at the same position.
    drawBitmapMask(dc, markers().bitmaps[kIndentLeft].get(), m + left,
                   15 - markers().sizes[kIndentLeft].bmHeight);
    drawBitmapMask(dc, markers().bitmaps[kIndentFirst].get(), m + first, 2);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    EndPaint(ruler, &paint);
}

// Meant for the two indent kinds: anything other than leftIndent reads the first-line indent.
int32_t indentPixels(const Designer& designer, DragKind kind) {
    const TextStyle& style = designer.rulerObject->extras().textStyle;
    return layoutOf(designer).toPixels(kind == DragKind::leftIndent ? style.leftIndent
                                                                    : style.firstIndent);
}

void startDrag(HWND ruler, DragKind kind, int index, POINT point, int32_t grab) {
    // With the capture, moves and the release still arrive when the pointer leaves the ruler, as
    // it must to drag a tab stop off.
    SetCapture(ruler);
    drag.kind = kind;
    drag.index = index;
    drag.press = drag.current = point;
    drag.distanceX = drag.distanceY = 0;
    drag.grab = grab;
}

void onPress(HWND ruler, Designer& designer, POINT point) {
    const RulerLayout layout = layoutOf(designer);
    TextStyle style = designer.rulerObject->extras().textStyle;
    switch (rulerTargetAt(style, layout, point.x, point.y)) {
    case RulerTarget::kindBox:
        // Changes the kind for new stops directly on the template, not through the editor; stops
        // already set keep theirs.
        designer.printTemplate->rulerTabKind = nextTabKind(designer.printTemplate->rulerTabKind);
        InvalidateRect(ruler, nullptr, TRUE);
        return;
    case RulerTarget::firstIndent:
    case RulerTarget::leftIndent: {
        const DragKind kind =
            rulerTargetAt(style, layout, point.x, point.y) == RulerTarget::leftIndent
                ? DragKind::leftIndent
                : DragKind::firstIndent;
        // With margin 20, an indent at 30 pixels and a press at x 53, the grab is 3. heldIndent
        // takes it off again, so the marker does not jump to the pointer.
        startDrag(ruler, kind, -1, point, point.x - layout.margin() - indentPixels(designer, kind));
        return;
    }
    case RulerTarget::tabStops: {
        int index = tabStopAt(style, layout, point.x);
        // No stop under the pointer: the press inserts one and goes on to drag it.
        if (index < 0) {
            // Positions are stored in 16 bits, so a stop far to the right is held at the largest
            // value.
            const int32_t twips =
                std::min<int32_t>(layout.toTwips(point.x - layout.margin()), INT16_MAX);
            index = insertTabStop(style, static_cast<int16_t>(twips),
                                  static_cast<int16_t>(designer.printTemplate->rulerTabKind));
            // Stored before the drag starts, because dragTo looks the index up in the object's own
            // style and not in this copy.
            applyStyle(designer, style);
        }
        startDrag(ruler, DragKind::tabStop, index, point,
                  point.x - layout.margin() -
                      layout.toPixels(style.tabStops[static_cast<std::size_t>(index)].position));
        InvalidateRect(ruler, nullptr, TRUE);
        return;
    }
    case RulerTarget::none:
        return;
    }
}

// An indent marker's new pixel position, held within the text.
int32_t heldIndent(const Designer& designer, POINT point) {
    const PrintTemplateObject& object = *designer.rulerObject;
    const int32_t pixels = point.x - drag.grab - layoutOf(designer).margin();
    // Text 200 wide with a pen of 2 allows 0 to 196. The inner max keeps the upper bound from
    // falling below 0 in a very narrow object, which std::clamp does not permit.
    return std::clamp(pixels, 0, std::max(0, textWidth(object) - 2 * object.attributes.penWidth));
}

void dragTo(const Designer& designer, POINT point) {
    if (drag.kind == DragKind::tabStop) {
        const RulerLayout layout = layoutOf(designer);
        const auto& stop =
            designer.rulerObject->extras().textStyle.tabStops[static_cast<std::size_t>(drag.index)];
        // A stop at 40 pixels pulled 60 to the left moves by -40 and rests at the scale's zero.
        drag.distanceX = std::max<int32_t>(point.x - drag.press.x, -layout.toPixels(stop.position));
        drag.distanceY = point.y - drag.press.y;
    } else {
        // Worked out from the held position, so the marker stops at the edge of the text even when
        // the pointer goes on.
        drag.distanceX = heldIndent(designer, point) - indentPixels(designer, drag.kind);
    }
    drag.current = point;
}

void onMove(HWND ruler, Designer& designer, POINT point) {
    dragTo(designer, point);
    InvalidateRect(ruler, nullptr, TRUE);
}

void onRelease(HWND ruler, Designer& designer, POINT point) {
    const RulerLayout layout = layoutOf(designer);
    const PrintTemplateObject& object = *designer.rulerObject;
    TextStyle style = object.extras().textStyle;
    dragTo(designer, point); // where it was let go, moved there or not
    if (drag.kind == DragKind::tabStop) {
        // On the ruler the stop moves by the dragged distance; let go anywhere else, it is
        // removed.
        if (insideRuler(layout, point))
            dropTabStop(style, layout, drag.index, drag.distanceX);
        else
            removeTabStop(style, drag.index);
    } else {
        const int16_t indent = draggedIndent(layout, heldIndent(designer, point), textWidth(object),
                                             object.attributes.penWidth);
        (drag.kind == DragKind::leftIndent ? style.leftIndent : style.firstIndent) = indent;
    }
    // Cleared first: losing the capture otherwise reads as a drag broken off.
    drag = RulerDrag{};
    ReleaseCapture();
    InvalidateRect(ruler, nullptr, TRUE);
    // A click that changed nothing must not reach the editor and leave an Undo step. The sizes are
    // compared first because std::equal reads as many stops from the second list as the first one
    // has.
    if (style.tabStops.size() != object.extras().textStyle.tabStops.size() ||
        !std::equal(style.tabStops.begin(), style.tabStops.end(),
                    object.extras().textStyle.tabStops.begin(),
                    [](const TabStop& a, const TabStop& b) {
                        return a.position == b.position && a.kind == b.kind;
                    }) ||
        style.leftIndent != object.extras().textStyle.leftIndent ||
        style.firstIndent != object.extras().textStyle.firstIndent)
        applyStyle(designer, style);
}

void loadMarkers() {
    RulerMarkers& shared = markers();
    // Tests the count before raising it, so only the first ruler loads the bitmaps.
    if (shared.users++ > 0)
        return;
    for (int i = 0; i < kMarkerCount; ++i)
        shared.bitmaps[static_cast<std::size_t>(i)] =
            loadBitmapInfo(kMarkerNames[i], shared.sizes[static_cast<std::size_t>(i)]);
}

void releaseMarkers() {
    RulerMarkers& shared = markers();
    if (--shared.users > 0)
        return;
    // The sizes stay behind and are filled again with the next load.
    for (UniqueBitmap& bitmap : shared.bitmaps)
        bitmap.reset();
}

// The halves are signed: during a capture the pointer can be left of or above the ruler, and -5
// arrives as 65531 until it is cast back.
POINT pointOf(LPARAM lParam) {
    return {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
}

LRESULT CALLBACK rulerWndProc(HWND ruler, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        auto* designer =
            static_cast<Designer*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(ruler, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(designer));
        loadMarkers();
        return 0;
    }
    Designer* designer = designerOf(ruler);
    // Catches messages from before WM_CREATE and those after the ruler was detached. A WM_DESTROY
    // caused by destroyDesignerRuler ends here too, so the markers are not released twice.
    if (!designer || !designer->rulerObject)
        return DefWindowProcA(ruler, message, wParam, lParam);
    // The drag state is shared by all rulers, so the capture has to confirm that this one owns it.
    const bool dragging = drag.kind != DragKind::none && GetCapture() == ruler;
    switch (message) {
    case WM_PAINT:
        paintRuler(ruler, *designer);
        return 0;
    case WM_LBUTTONDOWN:
        onPress(ruler, *designer, pointOf(lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (dragging)
            onMove(ruler, *designer, pointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (dragging)
            onRelease(ruler, *designer, pointOf(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the drag is dropped and the marker returns to its stored
        // place. A tab stop inserted by the press remains, since it was stored at once.
        if (drag.kind != DragKind::none && reinterpret_cast<HWND>(lParam) != ruler) {
            drag = RulerDrag{};
            InvalidateRect(ruler, nullptr, TRUE);
        }
        return 0;
    // The request from syncDesignerRuler to follow an object that moved, changed size or was
    // scrolled.
    case WM_USER:
        placeRuler(ruler, *designer);
        return 0;
    case WM_DESTROY:
        // Destroyed with the designer rather than through destroyDesignerRuler.
        releaseMarkers();
        designer->rulerObject->flags &= ~uint32_t{kObjectHasRuler};
        designer->ruler = nullptr;
        designer->rulerObject = nullptr;
        SetWindowLongPtrA(ruler, GWLP_USERDATA, 0);
        return 0;
    default:
        return DefWindowProcA(ruler, message, wParam, lParam);
    }
}

HWND createRuler(Designer& designer, PrintTemplateObject& object) {
    designer.rulerObject = &object;
    object.flags |= kObjectHasRuler;
    // Created hidden and without a size, because the margin needed to place it is known only after
    // WM_CREATE has loaded the markers.
    HWND ruler =
        CreateWindowExA(0, kRulerWindowClass, "", WS_CHILD | WS_BORDER | WS_CLIPSIBLINGS, 0, 0, 0,
                        0, designer.window, nullptr, programContext().instance, &designer);
    if (!ruler) {
        object.flags &= ~uint32_t{kObjectHasRuler};
        designer.rulerObject = nullptr;
        return nullptr;
    }
    designer.ruler = ruler;
    placeRuler(ruler, designer);
    // Shown without being activated, so the designer keeps the keyboard.
    ShowWindow(ruler, SW_SHOWNA);
    return ruler;
}

// The object that has the ruler keeps it while it stays selected, even if others join the
// selection. Membership is tested before isSelected because the pointer may be stale. Otherwise
// only the first selected object counts: if it is not text, there is no ruler.
PrintTemplateObject* rulerTarget(Designer& designer) {
    if (!designerSettings().showRuler)
        return nullptr;
    if (designer.rulerObject && holdsObject(designer, designer.rulerObject) &&
        isSelected(*designer.rulerObject))
        return designer.rulerObject;
    PrintTemplateObject* first = designer.editor->firstSelected();
    return first && first->isTextType() ? first : nullptr;
}

} // namespace

bool registerRulerWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = rulerWndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The white background wipes the old marker positions whenever an invalidation asks for
    // erasing.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kRulerWindowClass;
    return RegisterClassA(&windowClass) != 0;
}

void destroyDesignerRuler(Designer& designer) {
    if (!designer.ruler)
        return;
    // The object may be gone: the window forgets it before it goes.
    if (!holdsObject(designer, designer.rulerObject))
        designer.rulerObject = nullptr;
    if (designer.rulerObject)
        designer.rulerObject->flags &= ~uint32_t{kObjectHasRuler};
    // Cleared before DestroyWindow so that WM_DESTROY finds no designer and leaves the cleanup to
    // this function.
    SetWindowLongPtrA(designer.ruler, GWLP_USERDATA, 0);
    releaseMarkers();
    DestroyWindow(designer.ruler);
    designer.ruler = nullptr;
    designer.rulerObject = nullptr;
}

// Moves and repaints the ruler when its object stays the same; otherwise takes the old one down
// before a new one is made, since the designer has room for just one.
void syncDesignerRuler(Designer& designer) {
    PrintTemplateObject* target = rulerTarget(designer);
    if (designer.ruler && target == designer.rulerObject) {
        SendMessageA(designer.ruler, WM_USER, 0, 0);
        InvalidateRect(designer.ruler, nullptr, TRUE);
        return;
    }
    destroyDesignerRuler(designer);
    if (target)
        createRuler(designer, *target);
}
