/*
 * Runs the MDI child window in which one page of a print template is drawn and edited with mouse
 * and keyboard. openDesignerWindow passes a Designer through the create parameters, onCreate
 * stores it as the window's user data, designerOf finds it for later messages and onDestroy
 * deletes it. A press, its moves and its release share the global drag state, and the release
 * turns the outline into a change made by the editor. invalidateDesignerDamage then repaints the
 * area the editor reports. Page geometry has to be computed before the scroll ranges, which derive
 * from it.
 */
#include "printing/ui/designer_window.h"

#include "core/host.h"
#include "core/recent_files.h"
#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/document_window_class.h"
#include "core/ui/frame_services.h"
#include "core/ui/program_context.h"
#include "printing/print_template_reader.h"
#include "printing/template_editor.h"
#include "printing/ui/designer_commands.h"
#include "printing/ui/designer_drawing.h"
#include "printing/ui/designer_state.h"
#include "printing/ui/picture_reference_dialog.h"
#include "printing/ui/printer.h"
#include "printing/ui/text_ruler_window.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kGridSize = 4;
constexpr int kLineStep = 8;
// Pixels of the old view that stay visible after scrolling by a page.
constexpr int kPageMargin = 16;
constexpr int kInPlaceEditId = 1000;
// Posted by the window to itself, so that an in-place edit ends after the control's notification
// has returned.
constexpr UINT kMsgEndInPlaceEdit = WM_USER + 10;

enum class DragMode { none, create, resize, move, selectRect };

// One drag at a time: the mouse is captured by one designer window.
struct DragState {
    DragMode mode = DragMode::none;
    bool shift = false;
    // The fixed corner: the press for a new object or selection rectangle, the opposite handle for
    // a resize, the snapped press for a move.
    DevicePoint anchor;
    // The moving corner. While it equals the anchor in create mode, no outline has been drawn and
    // the release counts as a plain click.
    DevicePoint current;
    DevicePoint offset; // a move's distance, or the press's from the grabbed handle
    // The object's index from the hit test, handed to the editor on release.
    std::size_t resized = 0;
    int16_t resizedType = 0;
};
DragState drag;

// Null for a window of another class, whose user data is something else.
Designer* designerOf(HWND window) {
    char className[64] = "";
    if (!window || !GetClassNameA(window, className, sizeof className) ||
        lstrcmpiA(className, kDesignerWindowClass) != 0)
        return nullptr;
    // Also null before onCreate has stored the pointer and after onDestroy has cleared it, so
    // callers must test the result.
    return reinterpret_cast<Designer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Client to page coordinates. The words are read as signed because a captured mouse can lie left
// of or above the window: 0xFFFB is -5, which at scrollX 20 gives page x 15.
DevicePoint pagePoint(const Designer& designer, LPARAM lParam) {
    return {static_cast<int16_t>(LOWORD(lParam)) + designer.scrollX,
            static_cast<int16_t>(HIWORD(lParam)) + designer.scrollY};
}

// Integer division drops the remainder, so with the grid on (13, 7) becomes (12, 4).
DevicePoint snapped(DevicePoint point) {
    if (!designerSettings().snapToGrid)
        return point;
    return {point.x / kGridSize * kGridSize, point.y / kGridSize * kGridSize};
}

// A device context on the window with the page's origin.
class PageDC {
  public:
    PageDC(HWND window, const Designer& designer) : window_(window), dc_(GetDC(window)) {
        // With the scroll position as origin, page coordinates can be drawn unchanged and land on
        // the right client pixel.
        SetWindowOrgEx(dc_, designer.scrollX, designer.scrollY, nullptr);
    }
    ~PageDC() { ReleaseDC(window_, dc_); }
    PageDC(const PageDC&) = delete;
    PageDC& operator=(const PageDC&) = delete;
    operator HDC() const { return dc_; }

  private:
    HWND window_;
    HDC dc_;
};

void setDesignerTitle(HWND window, const PrintTemplate& printTemplate) {
    std::string title = printTemplate.name;
    // The page name is added for templates of several pages; a page without a name leaves just the
    // colon after the template's name.
    if (printTemplate.pages.size() > 1) {
        const auto& page = printTemplate.pages[printTemplate.currentPage];
        title += ": " + page.name().value_or("");
    }
    if (title.size() > 255)
        title.resize(255);
    SetWindowTextA(window, title.c_str());
}

// The page's size and printable area on the screen, from the default
// printer; without one the old geometry stays after the printer's reason.
void computeDesignerPageGeometry(Designer& designer) {
    PrintTemplate& printTemplate = designer.document();
    std::string errorText;
    HDC printer = createPrinterDC((printTemplate.flags & kTemplateLandscape) != 0, errorText);
    if (!printer) {
        showMessage("%s", errorText.c_str());
        return;
    }
    const PrinterMetrics metrics = getPrinterMetrics(printer);
    DeleteDC(printer);
    const int sx = printTemplate.pixelsPerInchX;
    const int sy = printTemplate.pixelsPerInchY;
    // At least 1, since both values are divisors below.
    const int px = std::max(1, metrics.pixelsPerInchX);
    const int py = std::max(1, metrics.pixelsPerInchY);
    RECT& printable = designer.printable;
    printable.left = metrics.offsetX * sx / px;
    printable.top = metrics.offsetY * sy / py;
    if (!printTemplate.hasFormSize()) {
        designer.pageWidth = metrics.physicalWidth * sx / px;
        designer.pageHeight = metrics.physicalHeight * sy / py;
        printable.right = printable.left + metrics.printableWidth * sx / px;
        printable.bottom = printable.top + metrics.printableHeight * sy / py;
    } else {
        // The template's own form size replaces the paper's, but the printer's unprintable margins
        // still apply. The right one is what remains after the left offset and the printable
        // width: 5100 - 4900 - 100 leaves 100 printer pixels, or 16 on the screen at 600 and 96
        // per inch.
        const int rightMargin =
            (metrics.physicalWidth - metrics.printableWidth - metrics.offsetX) * sx / px;
        const int bottomMargin =
            (metrics.physicalHeight - metrics.printableHeight - metrics.offsetY) * sy / py;
        // Form sizes are in twips, 1440 to the inch: 12240 is 8.5 inches, or 816 pixels at 96 per
        // inch.
        designer.pageWidth = sx * printTemplate.formWidth / kTwipsPerInch;
        designer.pageHeight = sy * printTemplate.formHeight / kTwipsPerInch;
        printable.right = designer.pageWidth - rightMargin;
        printable.bottom = designer.pageHeight - bottomMargin;
    }
}

void setDesignerScrollRanges(HWND window, Designer& designer) {
    RECT client;
    GetClientRect(window, &client);
    // The part of the page that doesn't fit: a page 1056 high in a client area of 600 scrolls up
    // to 456. A page that fits gives 0. The view goes back to the top left corner, so the position
    // can't lie beyond a range that has just shrunk.
    designer.maxScrollY = std::max<int>(0, designer.pageHeight - client.bottom);
    designer.maxScrollX = std::max<int>(0, designer.pageWidth - client.right);
    SetScrollRange(window, SB_VERT, 0, designer.maxScrollY, FALSE);
    SetScrollRange(window, SB_HORZ, 0, designer.maxScrollX, FALSE);
    SetScrollPos(window, SB_VERT, 0, TRUE);
    SetScrollPos(window, SB_HORZ, 0, TRUE);
    designer.scrollX = 0;
    designer.scrollY = 0;
}

// One switch serves both bars because Windows gives the horizontal requests the same values as the
// vertical ones. The thumb is read for SB_THUMBTRACK alone; other callers pass 0.
void scrollDesigner(HWND window, Designer& designer, int bar, int request, int thumb) {
    RECT client;
    GetClientRect(window, &client);
    const bool vertical = bar == SB_VERT;
    const int extent = vertical ? client.bottom : client.right;
    // A reference, so the addition further down changes the designer's own scroll position.
    int& position = vertical ? designer.scrollY : designer.scrollX;
    const int maximum = vertical ? designer.maxScrollY : designer.maxScrollX;
    int step = 0;
    switch (request) {
    case SB_LINEUP:
        step = -kLineStep;
        break;
    case SB_LINEDOWN:
        step = kLineStep;
        break;
    case SB_PAGEUP:
        // A page less the margin, so a strip of the old view stays for orientation: an extent of
        // 600 moves by 584.
        step = kPageMargin - extent;
        break;
    case SB_PAGEDOWN:
        step = extent - kPageMargin;
        break;
    case SB_THUMBTRACK:
        step = thumb - position;
        break;
    case SB_TOP:
        step = -position;
        break;
    case SB_BOTTOM:
        step = maximum - position;
        break;
    // SB_THUMBPOSITION and SB_ENDSCROLL need nothing, as tracking has already moved the view.
    default:
        return;
    }
    // The distance really moved after limiting: at position 450 of at most 456, a line step of 8
    // gives 6. Scrolling the pixels by the unlimited step would part the picture from the stored
    // position.
    const int moved = std::clamp(position + step, 0, maximum) - position;
    if (moved == 0)
        return;
    position += moved;
    // The contents move against the scroll direction. The uncovered strip is painted at once by
    // UpdateWindow, after the position it is drawn from has been updated.
    ScrollWindow(window, vertical ? 0 : -moved, vertical ? -moved : 0, nullptr, nullptr);
    SetScrollPos(window, bar, position, TRUE);
    syncDesignerRuler(designer);
    UpdateWindow(window);
}

void invalidatePageRect(HWND window, const Designer& designer, const DeviceRect& area) {
    if (area.empty())
        return;
    // The editor's damage is in page coordinates, while InvalidateRect wants client coordinates.
    RECT rect{area.left - designer.scrollX, area.top - designer.scrollY,
              area.right - designer.scrollX, area.bottom - designer.scrollY};
    InvalidateRect(window, &rect, TRUE);
}

void paintDesigner(HWND window, Designer& designer) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    PrintTemplate& printTemplate = designer.document();
    // In this state the designer's message is shown in place of the page.
    if (printTemplate.flags & kTemplateShowsMessage) {
        RECT client;
        GetClientRect(window, &client);
        RECT inner{client.left + 100, client.top + 100, client.right - 100, client.bottom - 100};
        // A small window gives up the 100 pixel border: a client width of 250 would leave 50 for
        // the text, so the whole client area is used.
        if (inner.right - inner.left < 100 || inner.bottom - inner.top < 100)
            inner = client;
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        DrawTextA(dc, designer.message.c_str(), -1, &inner, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, oldFont);
    } else {
        SetWindowOrgEx(dc, designer.scrollX, designer.scrollY, nullptr);
        FrameRect(dc, &designer.printable, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        // The paint rectangle is in client coordinates, but the page is drawn in page coordinates,
        // so the clip is shifted by the scroll position to match.
        RECT clip = paint.rcPaint;
        OffsetRect(&clip, designer.scrollX, designer.scrollY);
        drawDesignerPage(printTemplate, designer.editor->page(), dc, clip);
    }
    EndPaint(window, &paint);
}

// The selected objects' outlines at the drag's offset.
void drawMoveOutlines(HDC dc, Designer& designer, DevicePoint offset) {
    for (const auto& object : designer.editor->page().objects()) {
        if (!isSelected(*object))
            continue;
        const DevicePoints& d = object->device;
        drawDragOutline(dc, object->type, {d.x1 + offset.x, d.y1 + offset.y},
                        {d.x2 + offset.x, d.y2 + offset.y}, drag.shift);
    }
}

// Draws the outline for the present drag state. Callers call it once with the old state to remove
// the outline and again after changing the state to show the new one, so the state must not change
// between drawing an outline and removing it.
void outlineDrag(HWND window, Designer& designer) {
    PageDC dc(window, designer);
    switch (drag.mode) {
    case DragMode::create:
        drawDragOutline(dc, designerSettings().currentTool.type, drag.anchor, drag.current,
                        drag.shift);
        break;
    case DragMode::selectRect:
        drawDragOutline(dc, 0, drag.anchor, drag.current, false);
        break;
    case DragMode::resize:
        drawDragOutline(dc, drag.resizedType, drag.anchor, drag.current, drag.shift);
        break;
    case DragMode::move:
        // Nothing is drawn at distance zero, which lets a move start without an outline and still
        // go through the same remove and redraw steps.
        if (drag.offset.x != 0 || drag.offset.y != 0)
            drawMoveOutlines(dc, designer, drag.offset);
        break;
    case DragMode::none:
        break;
    }
}

// Decides what a press does: with a tool chosen it starts a new object, otherwise the hit test
// picks between selecting, resizing and moving. The mode stays in a local variable until the mouse
// is captured, because some presses, such as a shift click on an object, start no drag.
void onButtonDown(HWND window, Designer& designer, WPARAM keys, LPARAM lParam) {
    // Ended before the hit test, so that the press works on the objects as the edit leaves them.
    endInPlaceEdit(designer);
    TemplateEditor& editor = *designer.editor;
    // Taken at the press and kept for the whole drag; pressing or releasing Shift later has no
    // effect on it.
    drag.shift = (keys & MK_SHIFT) != 0;
    const DevicePoint point = pagePoint(designer, lParam);
    drag.anchor = point;
    DragMode mode = DragMode::none;
    HitResult hit;
    if (designerSettings().currentTool.type != 0) {
        drag.anchor = snapped(point);
        mode = DragMode::create;
    } else {
        hit = editor.hitTest(point);
        if (!hit.object) {
            // With Shift the earlier selection survives a press on empty page.
            if (!drag.shift)
                editor.clearSelection();
            mode = DragMode::selectRect;
        } else if (hit.onHandle) {
            // Resizing works on a single object; with several selected a press on a handle does
            // nothing.
            if (editor.selectedCount() == 1)
                mode = DragMode::resize;
        } else if (drag.shift) {
            editor.toggleSelected(*hit.object);
        } else {
            // An object that is already selected keeps the others selected too, so the drag moves
            // them all.
            if (!isSelected(*hit.object))
                editor.selectOnly(*hit.object);
            mode = DragMode::move;
        }
        invalidateDesignerDamage(designer);
    }
    if (mode == DragMode::none || GetCapture() == window)
        return;
    // Pending repaints are finished before any outline is drawn, since a later one would paint
    // over it and the next removal would then leave marks.
    UpdateWindow(window);
    SetCapture(window);
    drag.mode = mode;
    if (mode == DragMode::create) {
        editor.clearSelection();
        invalidateDesignerDamage(designer);
        UpdateWindow(window);
    }
    drag.current = drag.anchor;
    if (mode == DragMode::create || mode == DragMode::selectRect)
        SetCursor(LoadCursorA(nullptr, IDC_CROSS));
    if (mode == DragMode::resize) {
        // How far the press missed the handle's exact point. Pressing (103, 52) on a handle at
        // (100, 50) gives (3, 2), which later moves subtract so that the corner doesn't jump to
        // the pointer.
        drag.offset = {point.x - hit.grabbed.x, point.y - hit.grabbed.y};
        drag.anchor = hit.opposite;
        drag.current = hit.grabbed;
        drag.resized = hit.index;
        drag.resizedType = hit.object->type;
        // The first outline is drawn at once, so onMouseMove can remove one without checking.
        outlineDrag(window, designer);
    } else if (mode == DragMode::move) {
        // Both ends of the distance are then on the grid: a press at x 13 counts as 12, a pointer
        // at 30 as 28, and the move is 16.
        drag.anchor = snapped(drag.anchor);
        drag.offset = {0, 0};
    }
}

void onMouseMove(HWND window, Designer& designer, LPARAM lParam) {
    if (drag.mode == DragMode::none || GetCapture() != window)
        return;
    DevicePoint point = pagePoint(designer, lParam);
    // The selection rectangle follows the pointer freely, as it places nothing on the page.
    if (drag.mode != DragMode::selectRect)
        point = snapped(point);
    switch (drag.mode) {
    case DragMode::create:
    case DragMode::selectRect:
        // Equal corners mean the first move of this drag, when there is no outline to remove yet.
        if (!(drag.anchor == drag.current))
            outlineDrag(window, designer);
        // The far corner lies one past the pointed pixel, so a pointer at 60 gives 61. Even a move
        // back onto the anchor leaves the corners different, and the release then counts as a
        // drag.
        drag.current = {point.x + 1, point.y + 1};
        outlineDrag(window, designer);
        break;
    case DragMode::resize:
        outlineDrag(window, designer);
        // With the offset (3, 2) from the press, a pointer snapped to (108, 56) puts the corner at
        // (106, 55).
        drag.current = {point.x + 1 - drag.offset.x, point.y + 1 - drag.offset.y};
        outlineDrag(window, designer);
        break;
    case DragMode::move:
        outlineDrag(window, designer);
        drag.offset = {point.x - drag.anchor.x, point.y - drag.anchor.y};
        outlineDrag(window, designer);
        break;
    case DragMode::none:
        break;
    }
}

// Ends a press made with a tool. After a drag the object is created and the cursor tool comes
// back; after a plain click the object under the pointer, if there is one, is selected instead. A
// click on empty page, or a creation that fails, leaves the tool chosen.
void finishCreation(HWND window, Designer& designer, DevicePoint released) {
    TemplateEditor& editor = *designer.editor;
    DesignerSettings& settings = designerSettings();
    if (!(drag.anchor == drag.current)) {
        outlineDrag(window, designer);
        PrintTemplateObject* created = createDesignerObject(designer, settings.currentTool.type,
                                                            drag.anchor, released, drag.shift);
        if (!created)
            return;
        // Kept before the cursor tool replaces it; a press of the right button chooses it again.
        settings.lastTool = settings.currentTool;
        selectDesignerTool(IDM_TOOL_CURSOR);
        if (created->isTextType())
            beginInPlaceEdit(designer, *created);
        return;
    }
    const HitResult hit = editor.hitTest(drag.anchor);
    if (hit.object) {
        editor.selectOnly(*hit.object);
        selectDesignerTool(IDM_TOOL_CURSOR);
    }
}

void onButtonUp(HWND window, Designer& designer, LPARAM lParam) {
    // The capture is checked before it is released below; a release without a drag of this window
    // changes nothing.
    if (drag.mode == DragMode::none || GetCapture() != window)
        return;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    ReleaseCapture();
    TemplateEditor& editor = *designer.editor;
    const DevicePoint released = pagePoint(designer, lParam);
    switch (drag.mode) {
    case DragMode::create:
        finishCreation(window, designer, released);
        break;
    case DragMode::resize: {
        const DevicePoint point = snapped(released);
        // Removes the outline at its last drawn corner, so it has to come before that corner is
        // replaced by the release point.
        outlineDrag(window, designer);
        drag.current = {point.x + 1 - drag.offset.x, point.y + 1 - drag.offset.y};
        editor.resizeObject(drag.resized, drag.anchor, drag.current, drag.shift);
        break;
    }
    case DragMode::move: {
        outlineDrag(window, designer);
        const DevicePoint point = snapped(released);
        // The objects have stayed in place during the drag, so the editor gets the whole distance
        // once, measured from the snapped press.
        editor.moveSelection(point.x - drag.anchor.x, point.y - drag.anchor.y, drag.shift);
        break;
    }
    case DragMode::selectRect:
        outlineDrag(window, designer);
        // The user may drag in any direction, so the corners are sorted first. The added 1 takes
        // in the last pixel: a press at (50, 80) released at (20, 90) gives 20, 80, 51, 91.
        editor.selectInside(
            {std::min(drag.anchor.x, released.x), std::min(drag.anchor.y, released.y),
             std::max(drag.anchor.x, released.x) + 1, std::max(drag.anchor.y, released.y) + 1});
        break;
    case DragMode::none:
        break;
    }
    // Reset after the switch, because outlineDrag reads the mode while it removes the outline.
    drag.mode = DragMode::none;
    drag.shift = false;
    invalidateDesignerDamage(designer);
}

void onDoubleClick(HWND window, Designer& designer, LPARAM lParam) {
    if (GetCapture() == window)
        ReleaseCapture();
    // Ends a drag that is still under way, so the mouse moves that follow are ignored.
    drag.mode = DragMode::none;
    const HitResult hit = designer.editor->hitTest(pagePoint(designer, lParam));
    if (!hit.object)
        return;
    if (hit.object->isTextType()) {
        beginInPlaceEdit(designer, *hit.object);
    } else if (hit.object->type == kObjectPictureReference) {
        // The dialog works on a copy, and the original goes through the editor's update only after
        // confirmation.
        PrintTemplateObject changed = *hit.object;
        if (!editPictureRefDlg(window, changed))
            return;
        designer.editor->updateObject(*hit.object, changed);
        invalidateDesignerDamage(designer);
    }
}

// The arrow keys move a selection by one pixel, without the grid. With nothing selected they
// scroll, a page at a time sideways and a line at a time up and down.
void onKeyDown(HWND window, Designer& designer, WPARAM key) {
    TemplateEditor& editor = *designer.editor;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool selection = editor.selectedCount() > 0;
    switch (key) {
    case VK_TAB:
        editor.selectNextInOrder(shift);
        break;
    case VK_PRIOR:
        scrollDesigner(window, designer, SB_VERT, SB_PAGEUP, 0);
        break;
    case VK_NEXT:
        scrollDesigner(window, designer, SB_VERT, SB_PAGEDOWN, 0);
        break;
    case VK_END:
        scrollDesigner(window, designer, SB_VERT, SB_BOTTOM, 0);
        break;
    case VK_HOME:
        scrollDesigner(window, designer, SB_VERT, SB_TOP, 0);
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (selection)
            editor.moveSelection(key == VK_LEFT ? -1 : 1, 0, false);
        else
            scrollDesigner(window, designer, SB_HORZ, key == VK_LEFT ? SB_PAGEUP : SB_PAGEDOWN, 0);
        break;
    case VK_UP:
    case VK_DOWN:
        if (selection)
            editor.moveSelection(0, key == VK_UP ? -1 : 1, false);
        else
            scrollDesigner(window, designer, SB_VERT, key == VK_UP ? SB_LINEUP : SB_LINEDOWN, 0);
        break;
    case VK_DELETE:
        printTemplateCommand(window, IDM_CLEAR);
        break;
    default:
        break;
    }
    invalidateDesignerDamage(designer);
}

// Switches the frame's menu, accelerators and status text, which the document windows share, to
// the designer's set or back to the general one.
void onActivate(HWND window, bool activated) {
    if (activated) {
        showPrintTemplateMenu();
        useAccelerators(AcceleratorKind::printTemplate);
        setMainShortcutContext();
        constexpr int kDesignerTip = 8;
        constexpr int kDesignerHelpContext = 125;
        selectTip(kDesignerTip, kDesignerHelpContext);
        (void)window;
    } else {
        showDocumentMenu(false);
        useAccelerators(AcceleratorKind::frame);
    }
    showStatusText(IDS_DEFAULT_STATUS);
}

// A changed template asks first: Yes saves (and stays when that fails), No
// goes without saving, Cancel stays.
bool mayCloseDesigner(Designer& designer) {
    // An open edit is settled before the modified flag is read.
    endInPlaceEdit(designer);
    PrintTemplate& printTemplate = designer.document();
    if (printTemplate.flags & kTemplateModified) {
        const int answer = showMessageId(kMessageQuestion | kMessageYesNoCancel, IDS_SAVE_CHANGES,
                                         printTemplate.name.c_str());
        if (answer == kAnswerCancel ||
            (answer == kAnswerYes && !saveDesignerTemplate(designer, false)))
            return false;
    }
    // Read after a possible save, which can change both the flag and the path. A template without
    // a file is not listed.
    if (!(printTemplate.flags & kTemplateUntitled) && !printTemplate.path.empty())
        addRecentFile(printTemplate.path);
    return true;
}

LRESULT onCreate(HWND window, LPARAM lParam) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    // The pointer arrives through two structures: for an MDI child the create parameters point to
    // the MDICREATESTRUCT that openDesignerWindow filled, and its lParam holds the Designer.
    auto* designer = reinterpret_cast<Designer*>(
        static_cast<const MDICREATESTRUCTA*>(create->lpCreateParams)->lParam);
    designer->window = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(designer));
    PrintTemplate& printTemplate = designer->document();
    designer->bar = showPrintTemplateBar(true);
    designerSettings().bar = designer->bar;
    if (designer->bar)
        SendMessageA(designer->bar, WM_USER + 1,
                     static_cast<WPARAM>(designerSettings().lastTool.command), 0);
    HDC screen = GetDC(window);
    // The screen's resolution must be known before the pen width, the object coordinates and the
    // page geometry are derived from it below.
    printTemplate.pixelsPerInchX = GetDeviceCaps(screen, LOGPIXELSX);
    printTemplate.pixelsPerInchY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(window, screen);
    printTemplate.defaultAttributes.penWidth = static_cast<int16_t>(
        twipsToDevice(printTemplate.defaultAttributes.penWidthTwips, printTemplate.pixelsPerInchX));
    printTemplate.flags |= kTemplateDesignerOpen;
    for (const PrintTemplatePage& page : printTemplate.pages) {
        for (const auto& object : page.objects()) {
            // Objects start without flags from an earlier session, so nothing is selected when the
            // window opens.
            object->flags = 0;
            updateObjectDeviceCoords(printTemplate, *object);
            updateObjectBounds(*object);
        }
    }
    designer->editor->setCurrentPage(0);
    // Discarded, because a new window paints its whole client area anyway.
    designer->editor->takeDamage();
    setDesignerTitle(window, printTemplate);
    computeDesignerPageGeometry(*designer);
    // Setting up is not a change by the user. This also clears the flag of a new template, which
    // newPrintTemplateWindow sets again afterwards.
    printTemplate.flags &= ~kTemplateModified;
    SetFocus(window);
    return 0;
}

void onDestroy(HWND window, Designer* designer) {
    destroyDesignerRuler(*designer);
    showPrintTemplateBar(false);
    // Cleared before the in-place editor closes and the Designer is deleted: messages sent to the
    // window from here on find no Designer and get the default handling.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    closeInPlaceEditor(*designer);
    delete designer;
}

LRESULT designerMessage(HWND window, Designer& designer, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paintDesigner(window, designer);
        return 0;
    case WM_SIZE:
        endInPlaceEdit(designer);
        setDesignerScrollRanges(window, designer);
        syncDesignerRuler(designer);
        // Leaves the switch rather than returning, since DefMDIChildProc needs WM_SIZE to manage
        // maximized children.
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        scrollDesigner(window, designer, message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam),
                       static_cast<int16_t>(HIWORD(wParam)));
        return 0;
    case WM_RBUTTONDOWN:
        // The right button brings back the tool used last and then acts like the left one, so
        // several objects of a kind can be drawn in a row.
        selectDesignerTool(designerSettings().lastTool.command);
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        onButtonDown(window, designer, wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove(window, designer, lParam);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        onButtonUp(window, designer, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        onDoubleClick(window, designer, lParam);
        return 0;
    case WM_KEYDOWN:
        onKeyDown(window, designer, wParam);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kInPlaceEditId && HIWORD(wParam) == EN_KILLFOCUS) {
            // Not while the control is still inside its own notification.
            PostMessageA(window, kMsgEndInPlaceEdit, 0, 0);
            return 0;
        }
        // Not handled: the frame offers it to the common utility commands.
        if (LOWORD(wParam) < 0xF000)
            return printTemplateCommand(window, LOWORD(wParam)) ? 0 : kCommandNotAnswered;
        break;
    case WM_INITMENU:
        updateDesignerMenus(designer, reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_MDIACTIVATE:
        // The window losing the activation and the one gaining it both get this message; lParam
        // names the one gaining it.
        onActivate(window, reinterpret_cast<HWND>(lParam) == window);
        break;
    case WM_CLOSE:
        if (!mayCloseDesigner(designer))
            return 0;
        // Goes on to the default handling, which destroys the window.
        break;
    case WM_QUERYENDSESSION:
        return mayCloseDesigner(designer) ? TRUE : FALSE;
    case kMsgSaveIfModified:
        if (designer.document().flags & (kTemplateModified | kTemplateUntitled)) {
            endInPlaceEdit(designer);
            saveDesignerTemplate(designer, false);
        }
        return 0;
    case kMsgWindowsSettingsChanged:
        // The printer or paper may have changed, so the geometry is computed again before the
        // scroll ranges that use it. These reset the scroll position, hence the full repaint.
        computeDesignerPageGeometry(designer);
        setDesignerScrollRanges(window, designer);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case kMsgRefreshTitle:
        setDesignerTitle(window, designer.document());
        return 0;
    case kMsgEndInPlaceEdit:
        endInPlaceEdit(designer);
        return 0;
    default:
        break;
    }
    return DefMDIChildProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK printTemplateWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled apart, because the user data that designerOf reads is first set here. Messages that
    // come even earlier find null and go to the default procedure.
    if (message == WM_CREATE)
        return onCreate(window, lParam);
    Designer* designer = designerOf(window);
    if (!designer)
        return DefMDIChildProcA(window, message, wParam, lParam);
    if (message == WM_DESTROY) {
        onDestroy(window, designer);
        return 0;
    }
    return designerMessage(window, *designer, message, wParam, lParam);
}

// SendMessage returns after onCreate has run, so the title and the structure need to live no
// longer than this call.
HWND openDesignerWindow(std::unique_ptr<Designer> designer, const std::string& title) {
    MDICREATESTRUCTA create{};
    create.szClass = kDesignerWindowClass;
    create.szTitle = title.c_str();
    create.hOwner = programContext().instance;
    create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
    create.style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL;
    create.lParam = reinterpret_cast<LPARAM>(designer.get());
    HWND window = reinterpret_cast<HWND>(SendMessageA(programContext().mdiClient, WM_MDICREATE, 0,
                                                      reinterpret_cast<LPARAM>(&create)));
    if (window)
        designer.release(); // the window owns it now
    return window;
}

} // namespace

void setCurrentDesignerPage(Designer& designer, std::size_t index) {
    // The edit belongs to an object of the page being left, so it ends before the page changes.
    endInPlaceEdit(designer);
    designer.editor->setCurrentPage(index);
    // The whole window is repainted next, so the editor's partial area is dropped.
    designer.editor->takeDamage();
    InvalidateRect(designer.window, nullptr, TRUE);
    setDesignerTitle(designer.window, designer.document());
    syncDesignerRuler(designer);
}

// To be called after changes made through the editor; until then the window still shows the old
// picture.
void invalidateDesignerDamage(Designer& designer) {
    invalidatePageRect(designer.window, designer, designer.editor->takeDamage());
    syncDesignerRuler(designer);
}

// The editor refers to the template held by the member, not the parameter, which is empty after
// the move. This relies on printTemplate being declared before editor.
Designer::Designer(std::unique_ptr<PrintTemplate> edited)
    : printTemplate(std::move(edited)), editor(std::make_unique<TemplateEditor>(*printTemplate)) {}

// Defined where TemplateEditor is a complete type, as unique_ptr needs to delete it.
Designer::~Designer() = default;

bool registerDesignerWindowClass(HINSTANCE instance) {
    return registerDocumentWindowClass(instance, kDesignerWindowClass, printTemplateWndProc, 11,
                                       static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))) &&
           registerRulerWindowClass(instance);
}

HWND newPrintTemplateWindow(const std::string& gameSystem, const std::string& name) {
    std::unique_ptr<PrintTemplate> created = newPrintTemplate();
    created->name = name;
    created->gameSystem = gameSystem.substr(0, 23);
    created->flags |= kTemplateModified | kTemplateUntitled;
    HWND window = openDesignerWindow(std::make_unique<Designer>(std::move(created)), name);
    // Creating the window cleared this flag. Set again, it makes closing an untouched new template
    // ask about saving.
    if (window)
        designerTemplate(window)->flags |= kTemplateModified;
    return window;
}

HWND openPrintTemplate(const std::string& path, const std::string& displayName) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        showMessage("Can't open print template %s.", displayName.c_str());
        return nullptr;
    }
    showHourglass(true);
    std::unique_ptr<PrintTemplate> read = readPrintTemplate(file, displayName);
    // Closed, and the hourglass taken away, before the result is tested, so a failed read leaves
    // neither behind.
    std::fclose(file);
    showHourglass(false);
    if (!read)
        return nullptr;
    read->name = displayName;
    read->path = path;
    read->flags &= ~(kTemplateModified | kTemplateUntitled);
    return openDesignerWindow(std::make_unique<Designer>(std::move(read)), displayName);
}

// The pointer is borrowed from the window and becomes invalid when the window is destroyed.
PrintTemplate* designerTemplate(HWND window) {
    Designer* designer = designerOf(window);
    return designer ? &designer->document() : nullptr;
}

TemplateEditor* designerEditor(HWND window) {
    Designer* designer = designerOf(window);
    return designer ? designer->editor.get() : nullptr;
}
