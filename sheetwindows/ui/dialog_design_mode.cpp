/*
 * Lets the user edit a dialog's controls as objects in the window where they normally work.
 * Switching the mode on puts dlgSubclass in front of each control's procedure; it converts mouse
 * points to the dialog window's coordinates and hands mouse and key messages to dlgDesignProc. The
 * handlers there form a state machine: dialog.designState names the running operation and the
 * shared session holds its drag data. A drag draws only outlines, and the items change when the
 * button is released. WindowDesignView then brings the real windows in line with the changed
 * items.
 */
#include "sheetwindows/ui/dialog_design_mode.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "dialogs/dialog_design.h"
#include "dialogs/dialog_design_undo.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/ui/dialog_item_control.h"
#include "dialogs/ui/dialog_window_build.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "sheetwindows/ui/dialog_design_commands.h"
#include "sheetwindows/ui/sheet_family.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kHandleSize = 5;
constexpr int kFrameGrowth = 2;

// Moving, resizing and banding last from button down to button up and hold the mouse capture.
// Placing waits for one click and tab order for a series of clicks, both without capture.
enum DesignState : int {
    kDesignIdle = 0,
    kDesignPlacing = 1,
    kDesignMoving = 2,
    kDesignResizing = 3,
    kDesignBanding = 4,
    kDesignTabOrder = 5,
};

// One design operation at a time, program-wide.
struct DesignSession {
    // Set by startPlacingDlgItem and read at the click that places the item; it means something
    // only in kDesignPlacing.
    int placingKind = 0;
    // True from capture() until onButtonUp or endCurrentMode; without it mouse moves and button
    // releases are ignored.
    bool captured = false;
    // Where the drag began, in the dialog window's client coordinates; drag offsets are measured
    // from here.
    POINT press{};
    // Opposite corners of the outline being dragged. A resize takes them from the item's handles,
    // a band starts with both at the pressed point.
    POINT fixedCorner{};
    POINT movingCorner{};
    // The whole way from the pressed point, not the step since the last mouse move. Zero during a
    // move means that no outline is on the screen.
    POINT dragOffset{};
    DialogItem* resizing = nullptr; // the dialog's
    int resizingIndex = -1;
    // The chain position, counted from 0, that the next clicked item gets; the numbers painted on
    // the items count from 1.
    int nextTabNumber = 0;
};

DesignSession session;

RECT toRect(const DesignRect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The control, the frame around it and the corner that holds its tab-order
// number.
RECT itemArea(const SheetDialogRecord& dialog, const DialogItem& item) {
    RECT area = toRect(dlgItemRect(item));
    // The left and top sides must cover both the handles and the tab number, which starts half a
    // character outside the item. With charWidth 20 the left side grows by 10; with charWidth 8
    // half is only 4, so the 7 of frame and handle wins. The other two sides need just those 7.
    area.left -= std::max<int>(dialog.charWidth / 2, kFrameGrowth + kHandleSize);
    area.top -= std::max<int>(dialog.charHeight / 2, kFrameGrowth + kHandleSize);
    area.right += kFrameGrowth + kHandleSize;
    area.bottom += kFrameGrowth + kHandleSize;
    return area;
}

void redrawItemArea(HWND window, const SheetDialogRecord& dialog, const DialogItem& item) {
    RECT area = itemArea(dialog, item);
    InvalidateRect(window, &area, TRUE);
    if (HWND control = static_cast<HWND>(item.window))
        InvalidateRect(control, nullptr, TRUE);
}

// An item that already has a saved procedure is left alone. Subclassing twice would save
// dlgSubclass as the control's own procedure, and it would then call itself without end.
void subclassControl(DialogItem& item) {
    HWND control = static_cast<HWND>(item.window);
    if (!control || item.savedProc)
        return;
    item.savedProc = reinterpret_cast<void*>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dlgSubclass)));
}

void unsubclassControl(DialogItem& item) {
    HWND control = static_cast<HWND>(item.window);
    if (!control || !item.savedProc)
        return;
    SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(item.savedProc));
    item.savedProc = nullptr;
    if (item.kind == kDlgItemList)
        InvalidateRect(control, nullptr, TRUE);
}

void dropTabNumbers(SheetDialogRecord& dialog) {
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
        item->itemFlags &= ~kDlgItemNumbered;
}

// Drops the running operation without applying it, since items are moved and resized only in
// onButtonUp. It may be called when nothing is running, as happens before every menu command.
void endCurrentMode(HWND window, SheetDialogRecord& dialog) {
    if (session.captured) {
        session.captured = false;
        ReleaseCapture();
    }
    if (dialog.designState == kDesignTabOrder) {
        dropTabNumbers(dialog);
        InvalidateRect(window, nullptr, TRUE);
    }
    dialog.designState = kDesignIdle;
}

void drawSelectionFrame(HDC dc, const DialogItem& item, HBRUSH frameBrush) {
    RECT frame = toRect(dlgItemRect(item));
    // Grown outwards, so the frame lies around the control's window and not beneath it.
    InflateRect(&frame, kFrameGrowth, kFrameGrowth);
    FrameRect(dc, &frame, frameBrush);
    const DesignRect rect = dlgItemRect(item);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // The loop relies on the corner constants being consecutive from kHandleTopLeft to
    // kHandleTopRight.
    for (int corner = kHandleTopLeft; corner <= kHandleTopRight; ++corner) {
        const DesignPoint point = handleCornerPoint(rect, corner);
        RECT handle{point.x - kHandleReach, point.y - kHandleReach,
                    point.x - kHandleReach + kHandleSize, point.y - kHandleReach + kHandleSize};
        FillRect(dc, &handle, black);
    }
}

void drawTabNumber(HDC dc, const SheetDialogRecord& dialog, const DialogItem& item, int number) {
    // The spaces widen the opaque background, so the number reads as a small label.
    const std::string text = " " + std::to_string(number) + " ";
    SetTextColor(dc, RGB(255, 255, 255));
    // Black marks an item that already has its place in the new order, teal one that still waits
    // for its click.
    SetBkColor(dc, item.hasFlag(kDlgItemNumbered) ? RGB(0, 0, 0) : RGB(0, 128, 128));
    SetBkMode(dc, OPAQUE);
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(dialog.font.normalFont));
    TextOutA(dc, item.x - dialog.charWidth / 2, item.y - dialog.charHeight / 2, text.c_str(),
             static_cast<int>(text.size()));
    SelectObject(dc, old);
}

HBRUSH frameBrushFor() {
    // A silver background would hide the light grey frame.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Stock brushes belong to the system, so the caller does not delete the result.
    return static_cast<HBRUSH>(
        GetStockObject(face == RGB(192, 192, 192) ? GRAY_BRUSH : LTGRAY_BRUSH));
}

void paintDesignMarks(HWND window, SheetDialogRecord& dialog) {
    HDC dc = GetDC(window);
    HBRUSH frameBrush = frameBrushFor();
    int number = 1;
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get(), ++number) {
        const bool tabOrder = dialog.designState == kDesignTabOrder;
        // In tab-order mode the frame stands for "not numbered yet": the selection was cleared at
        // the start, so all items begin framed and lose the frame as they are clicked.
        if (item->hasFlag(kDlgItemSelected) || (tabOrder && !item->hasFlag(kDlgItemNumbered)))
            drawSelectionFrame(dc, *item, frameBrush);
        if (tabOrder)
            drawTabNumber(dc, dialog, *item, number);
    }
    ReleaseDC(window, dc);
}

// The empty BeginPaint and EndPaint pair erases the background and validates the window; without
// it WM_PAINT would keep coming. The marks are drawn afterwards through GetDC, which is not
// clipped to the invalid region, so they are painted whole.
LRESULT onPaint(HWND window, SheetDialogRecord& dialog) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    paintDesignMarks(window, dialog);
    return 0;
}

// XOR outlines: drawing twice erases.
void drawMoveOutlines(HWND window, SheetDialogRecord& dialog, POINT offset) {
    HDC dc = GetDC(window);
    for (DialogItem* item : selectedDlgItems(dialog)) {
        RECT rect = toRect(dlgItemRect(*item));
        OffsetRect(&rect, offset.x, offset.y);
        DrawFocusRect(dc, &rect);
    }
    ReleaseDC(window, dc);
}

// Draws or erases the outline between the two session corners. The corners must be unchanged
// between the two calls, or the second leaves a new outline in place of removing the first.
void drawCornerRect(HWND window) {
    HDC dc = GetDC(window);
    const DesignRect spanned = rectFromCorners(session.fixedCorner.x, session.fixedCorner.y,
                                               session.movingCorner.x, session.movingCorner.y);
    RECT rect = toRect(spanned);
    DrawFocusRect(dc, &rect);
    ReleaseDC(window, dc);
}

// With the capture the dialog window itself gets the mouse messages, even while the pointer is
// over a control or outside the window.
void capture(HWND window) {
    SetCapture(window);
    session.captured = true;
}

// The corner opposite the grabbed handle stays fixed. The caller sets session.press beforehand,
// and the outline drawn at the end is the one that the first mouse move erases.
void startResizing(HWND window, SheetDialogRecord& dialog, const HandleHit& hit) {
    capture(window);
    session.dragOffset = {};
    dialog.designState = kDesignResizing;
    session.resizing = hit.item;
    session.resizingIndex = hit.index;
    const DesignRect rect = dlgItemRect(*hit.item);
    const DesignPoint moving = handleCornerPoint(rect, hit.corner);
    const DesignPoint fixed = handleCornerPoint(rect, oppositeHandleCorner(hit.corner));
    session.movingCorner = {moving.x, moving.y};
    session.fixedCorner = {fixed.x, fixed.y};
    drawCornerRect(window);
}

void placeNewItem(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, POINT point) {
    // Back to idle before the item is made, so one placing command places one item whether or not
    // it succeeds.
    dialog.designState = kDesignIdle;
    addDlgItem(window, sheet, dialog, session.placingKind, point.x, point.y);
}

// Builds the new order from the front of the chain. With items A B C D, a first click on C (index
// 2) moves it to 0, giving C A B D; a click on B, now also at index 2, moves it to 1, giving C B A
// D. The index must therefore be the item's present place. A further click on a numbered item does
// nothing.
void numberInTabOrder(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog,
                      DialogItem& item, int index) {
    if (item.hasFlag(kDlgItemNumbered))
        return;
    if (session.nextTabNumber != index) {
        moveDlgItemInChain(dialog, index, session.nextTabNumber);
        renumberDlgItemControls(dialog);
        markSheetModified(&sheet, 1);
    }
    item.itemFlags |= kDlgItemNumbered;
    ++session.nextTabNumber;
    InvalidateRect(window, nullptr, TRUE);
    // The item just numbered is last in the chain only when every place before it has been filled,
    // so the order is complete.
    if (!item.next)
        endCurrentMode(window, dialog);
}

void clickItem(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, DialogItem& item,
               int index, POINT point, bool doubleClick, bool shift) {
    // Tested before the states, so a double click opens the properties even while placing.
    // onButtonDown passes false in tab-order mode, where quick clicks are meant for numbering.
    if (doubleClick) {
        editDlgItem(window, sheet, dialog, index, item);
        return;
    }
    if (dialog.designState == kDesignPlacing) {
        placeNewItem(window, sheet, dialog, point);
        return;
    }
    if (dialog.designState == kDesignTabOrder) {
        numberInTabOrder(window, sheet, dialog, item, index);
        return;
    }
    if (session.captured)
        return;
    session.press = point;
    if (int corner = itemHandleAtPoint(item, point.x, point.y); corner != kHandleNone) {
        startResizing(window, dialog, {&item, index, corner});
        return;
    }
    capture(window);
    dialog.designState = kDesignMoving;
    session.dragOffset = {};
    // Shift toggles the clicked item. A plain click on an unselected item selects it alone, while
    // one on a selected item keeps the whole selection, so that a group can be dragged by any of
    // its members.
    if (shift) {
        setDlgItemSelected(item, !item.hasFlag(kDlgItemSelected));
    } else {
        if (!item.hasFlag(kDlgItemSelected))
            setAllDlgItemsSelected(dialog, false);
        setDlgItemSelected(item, true);
    }
    InvalidateRect(window, nullptr, TRUE);
    // The repaint is done at once, because one arriving during the drag would wipe outlines that
    // the next XOR drawing expects to find.
    UpdateWindow(window);
}

LRESULT onButtonDown(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, WPARAM wParam,
                     LPARAM lParam, bool doubleClick) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const bool shift = (wParam & MK_SHIFT) != 0;
    // Handles come before items, because they reach beyond their own control and may lie over a
    // neighbour. In placing and tab-order mode a click means something else, so they are not
    // looked for.
    if (dialog.designState != kDesignPlacing && dialog.designState != kDesignTabOrder &&
        !session.captured) {
        const HandleHit hit = handleAtPoint(dialog, point.x, point.y);
        if (hit.item) {
            session.press = point;
            startResizing(window, dialog, hit);
            return 0;
        }
    }
    int index = -1;
    if (DialogItem* item = dlgItemFromPoint(dialog, point.x, point.y, &index)) {
        clickItem(window, sheet, dialog, *item, index, point,
                  doubleClick && dialog.designState != kDesignTabOrder, shift);
        return 0;
    }
    if (dialog.designState == kDesignPlacing) {
        placeNewItem(window, sheet, dialog, point);
        return 0;
    }
    if (dialog.designState == kDesignTabOrder)
        return 0;
    // Pressing on empty ground drops the selection and starts a band; with Shift the selected
    // items stay selected.
    if (!shift)
        setAllDlgItemsSelected(dialog, false);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    session.fixedCorner = point;
    session.movingCorner = point;
    dialog.designState = kDesignBanding;
    capture(window);
    drawCornerRect(window);
    return 0;
}

LRESULT onMouseMove(HWND window, SheetDialogRecord& dialog, LPARAM lParam) {
    if (!session.captured)
        return 0;
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (dialog.designState) {
    case kDesignMoving: {
        const POINT offset{point.x - session.press.x, point.y - session.press.y};
        // Outlines are erased only if some were drawn. Pressed at (100,50), a move to (103,50)
        // draws them at offset (3,0); the next, to (105,52), erases those and draws at (5,2). Back
        // at the pressed point the offset is zero and nothing is drawn.
        if (session.dragOffset.x || session.dragOffset.y)
            drawMoveOutlines(window, dialog, session.dragOffset);
        session.dragOffset = offset;
        if (offset.x || offset.y)
            drawMoveOutlines(window, dialog, offset);
        break;
    }
    case kDesignResizing:
    case kDesignBanding:
        // Erased with the old corner, drawn again with the new one. An outline has been on the
        // screen since the button went down, so no test is needed.
        drawCornerRect(window);
        session.movingCorner = point;
        drawCornerRect(window);
        // For a resize the offset only tells onButtonUp whether the mouse moved; the new size
        // comes from the pointer itself.
        if (dialog.designState == kDesignResizing)
            session.dragOffset = {point.x - session.press.x, point.y - session.press.y};
        break;
    default:
        break;
    }
    return 0;
}

LRESULT onButtonUp(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, LPARAM lParam) {
    // Placing and tab-order mode hold no capture, so releasing the button returns here and leaves
    // their state as it is.
    if (!session.captured)
        return 0;
    session.captured = false;
    ReleaseCapture();
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (dialog.designState) {
    case kDesignMoving:
        // A click without movement leaves the items where they are. Otherwise the last outlines
        // are erased while the items still have their old places, from which the outlines were
        // calculated.
        if (session.dragOffset.x || session.dragOffset.y) {
            drawMoveOutlines(window, dialog, session.dragOffset);
            moveSelectedDlgItems(sheet, dialog, session.dragOffset.x, session.dragOffset.y);
        }
        break;
    case kDesignResizing:
        drawCornerRect(window);
        // The pointer may have hit the handle a little beside the exact corner, so without the
        // movement test a mere click could change the size.
        if (session.resizing && (session.dragOffset.x || session.dragOffset.y))
            resizeDlgItem(sheet, dialog, *session.resizing,
                          {session.fixedCorner.x, session.fixedCorner.y}, {point.x, point.y});
        break;
    case kDesignBanding:
        drawCornerRect(window);
        selectDlgItemsInBand(dialog, rectFromCorners(session.fixedCorner.x, session.fixedCorner.y,
                                                     point.x, point.y));
        InvalidateRect(window, nullptr, TRUE);
        break;
    default:
        break;
    }
    session.resizing = nullptr;
    session.dragOffset = {};
    dialog.designState = kDesignIdle;
    return 0;
}

LRESULT onKeyDown(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, WPARAM key) {
    switch (key) {
    case VK_RETURN:
        // Posted, so the command passes through WM_COMMAND in dlgDesignProc, which ends the
        // current mode first. The last argument must be 0, as a command with an lParam is taken
        // for a control's notification and dropped.
        PostMessageA(window, WM_COMMAND, IDM_EDIT_OBJECT, 0);
        break;
    case VK_ESCAPE:
        endCurrentMode(window, dialog);
        break;
    case VK_DELETE:
        PostMessageA(window, WM_COMMAND, IDM_CLEAR, 0);
        break;
    case VK_LEFT:
        // Each key press moves the selection by one pixel.
        moveSelectedDlgItems(sheet, dialog, -1, 0);
        break;
    case VK_UP:
        moveSelectedDlgItems(sheet, dialog, 0, -1);
        break;
    case VK_RIGHT:
        moveSelectedDlgItems(sheet, dialog, 1, 0);
        break;
    case VK_DOWN:
        moveSelectedDlgItems(sheet, dialog, 0, 1);
        break;
    default:
        break;
    }
    return 0;
}

// Covers the bare parts of the dialog window; over a control dlgSubclass sets the cursor.
LRESULT onSetCursor(HWND window, SheetDialogRecord& dialog, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(lParam) == HTCLIENT && dialog.designState == kDesignPlacing) {
        SetCursor(LoadCursorA(nullptr, IDC_CROSS));
        return 1;
    }
    return DefMDIChildProcA(window, WM_SETCURSOR, wParam, lParam);
}

// The window records its new size; a size set back by an undo records
// nothing new.
LRESULT onSize(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, WPARAM wParam,
               LPARAM lParam) {
    // Minimized and maximized sizes are not stored in the record.
    if (wParam == SIZE_RESTORED) {
        RECT outer;
        GetWindowRect(window, &outer);
        const int width = outer.right - outer.left;
        const int height = outer.bottom - outer.top;
        if (width != dialog.outerWidth || height != dialog.outerHeight) {
            // The old size is kept before the record is overwritten, since recordDialogResize
            // needs both.
            const int oldWidth = dialog.outerWidth;
            const int oldHeight = dialog.outerHeight;
            dialog.outerWidth = width;
            dialog.outerHeight = height;
            dialog.clientWidth = static_cast<int16_t>(LOWORD(lParam));
            dialog.clientHeight = static_cast<int16_t>(HIWORD(lParam));
            recordDialogResize(sheet, dialog, oldWidth, oldHeight);
        }
    }
    return DefMDIChildProcA(window, WM_SIZE, wParam, lParam);
}

// lParam names the window being activated: equal to this window it means activation, anything else
// that this window loses its place. setDialogDesignMode also calls it directly to get the same
// menus and buttons without a real activation.
LRESULT onMdiActivate(HWND window, SheetDialogRecord& dialog, LPARAM lParam) {
    setActiveModelessDialog(nullptr);
    if (reinterpret_cast<HWND>(lParam) == window) {
        placeSelectionWindowBeside(window);
        showDialogEditorMenu();
        useAccelerators(AcceleratorKind::frame);
        setDesignModeButton(true);
        constexpr int kDesignModeTip = 6;
        constexpr int kDesignModeHelpContext = 110;
        selectTip(kDesignModeTip, kDesignModeHelpContext);
        showStatusText(IDS_GAME_SYSTEM_HELP_STATUS);
    } else {
        showDocumentMenu(false);
        setDesignModeButton(false);
        // The session is shared by all dialog windows, so an operation must not outlive the
        // activation of its window.
        endCurrentMode(window, dialog);
        showStatusText(IDS_DEFAULT_STATUS);
    }
    setMainShortcutContext();
    return 0;
}

// Takes the changes that the design functions make to the records over to the windows on the
// screen.
class WindowDesignView final : public DialogDesignView {
  public:
    void itemRectChanged(SheetDialogRecord& dialog, DialogItem& item) override {
        HWND window = static_cast<HWND>(dialog.window);
        HWND control = static_cast<HWND>(item.window);
        if (!control)
            return;
        RECT old;
        // The item already holds its new rectangle while the control still stands at the old one,
        // so the old place has to be read from the window, in screen coordinates, and mapped to
        // the dialog.
        GetWindowRect(control, &old);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&old), 2);
        InflateRect(&old, std::max<int>(dialog.charWidth / 2, kFrameGrowth + kHandleSize),
                    std::max<int>(dialog.charHeight / 2, kFrameGrowth + kHandleSize));
        InvalidateRect(window, &old, TRUE);
        // Takes the growth off again to get the control's former height. With charHeight 16 each
        // side grew by 8, so a control 20 high measures 36 here, and 36 - 16 gives 20.
        const int oldHeight = static_cast<int>(old.bottom - old.top) -
                              2 * std::max<int>(dialog.charHeight / 2, kFrameGrowth + kHandleSize);
        // An edit field's multi-line style follows its height.
        if (item.kind == kDlgItemEditText &&
            editControlIsMultiLine(oldHeight, dialog.charHeight) !=
                editControlIsMultiLine(item.height, dialog.charHeight)) {
            // Windows does not let an existing edit control change between single-line and
            // multi-line, so crossing that limit takes a new control.
            recreateDlgItemControl(window, *dialog.sheet, dialog, item, dlgItemIndex(dialog, item));
        } else {
            MoveWindow(control, item.x, item.y, item.width, item.height, TRUE);
        }
        redrawItemArea(window, dialog, item);
    }

    void sizeDialogWindow(SheetDialogRecord& dialog, int outerWidth, int outerHeight) override {
        // Resizing the window brings WM_SIZE to onSize, which records nothing if the dialog record
        // already holds this size.
        SetWindowPos(static_cast<HWND>(dialog.window), nullptr, 0, 0, outerWidth, outerHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
};

} // namespace

// Asking for the mode that is already set does nothing, so WM_DESTROY can call this in design mode
// without checking further. designMode changes first, because the messages sent further down must
// already find the new mode.
void setDialogDesignMode(HWND window, CharacterSheet& /*sheet*/, SheetDialogRecord& dialog, bool on,
                         bool updateMenus, bool focus) {
    if ((dialog.designMode != 0) == on)
        return;
    dialog.designMode = on ? 1 : 0;
    dialog.designState = kDesignIdle;
    if (on && updateMenus)
        onMdiActivate(window, dialog, reinterpret_cast<LPARAM>(window));
    setDesignModeButton(on);
    showDialogEditorBar(on);
    if (on) {
        closeSelectionWindowOf(window);
        SetFocus(window);
    } else {
        endCurrentMode(window, dialog);
        setAllDlgItemsSelected(dialog, false);
    }
    dialog.focusControl = nullptr;
    // Going in, each control is subclassed. Going out, each gets its own procedure back, and the
    // first input item in chain order becomes the focus control.
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get()) {
        if (on) {
            subclassControl(*item);
            continue;
        }
        unsubclassControl(*item);
        if (!dialog.focusControl && isInputDlgItemKind(item->kind)) {
            dialog.focusControl = item->window;
            if (focus)
                SetFocus(static_cast<HWND>(item->window));
        }
    }
    // Sent only when the mode is off and the controls work normally again, so the window handles
    // it as an ordinary activation and not through the design branch.
    if (!on && updateMenus)
        SendMessageA(window, WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(window));
    InvalidateRect(window, nullptr, TRUE);
}

// True means that the message is answered with the value in result; false leaves it to the caller.
bool dlgDesignProc(CharacterSheet& sheet, SheetDialogRecord& dialog, HWND window, UINT message,
                   WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_LBUTTONDOWN:
        result = onButtonDown(window, sheet, dialog, wParam, lParam, false);
        return true;
    case WM_LBUTTONDBLCLK:
        result = onButtonDown(window, sheet, dialog, wParam, lParam, true);
        return true;
    case WM_MOUSEMOVE:
        result = onMouseMove(window, dialog, lParam);
        return true;
    case WM_LBUTTONUP:
        result = onButtonUp(window, sheet, dialog, lParam);
        return true;
    case WM_KEYDOWN:
        result = onKeyDown(window, sheet, dialog, wParam);
        return true;
    case WM_CHAR:
    case WM_KEYUP:
        return true;
    case WM_PAINT:
        result = onPaint(window, dialog);
        return true;
    case WM_SETCURSOR:
        result = onSetCursor(window, dialog, wParam, lParam);
        return true;
    case WM_SIZE:
        result = onSize(window, sheet, dialog, wParam, lParam);
        return true;
    case WM_GETMINMAXINFO:
        result = DefMDIChildProcA(window, message, wParam, lParam);
        return true;
    case WM_MDIACTIVATE:
        result = onMdiActivate(window, dialog, lParam);
        return true;
    case WM_SETFOCUS:
        result = DefMDIChildProcA(window, message, wParam, lParam);
        return true;
    case WM_INITMENU:
        initDesignMenu(reinterpret_cast<HMENU>(wParam), sheet, dialog);
        return true;
    case WM_COMMAND:
        // The controls' own notifications mean nothing while they are objects.
        if (lParam)
            return true;
        // Ended before the command runs; afterwards it would cancel the placing or tab-order mode
        // that the command has just started.
        endCurrentMode(window, dialog);
        result =
            designCommand(window, sheet, dialog, LOWORD(wParam), lParam) ? 0 : kCommandNotAnswered;
        return true;
    case WM_DESTROY:
        // The dialog window gets WM_DESTROY before its children are destroyed, so the controls
        // still exist and can get their procedures back. Menus and focus are left alone, and false
        // lets the usual clean-up follow.
        setDialogDesignMode(window, sheet, dialog, false, false, false);
        return false;
    default:
        return false;
    }
}

// Stands in for the control's procedure during design mode. The item is found through the
// control's user data and the dialog through its parent; if either is missing the message gets
// default handling.
LRESULT CALLBACK dlgSubclass(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<DialogItem*>(GetWindowLongPtrA(control, GWLP_USERDATA));
    HWND window = GetParent(control);
    SheetDialogRecord* dialog = nullptr;
    CharacterSheet* sheet = window ? getWindowDialog(window, dialog) : nullptr;
    if (!item || !item->savedProc || !sheet || !dialog)
        return DefWindowProcA(control, message, wParam, lParam);
    auto saved = reinterpret_cast<WNDPROC>(item->savedProc);
    LRESULT result = 0;
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        dlgDesignProc(*sheet, *dialog, window, message, wParam, lParam, result);
        return result;
    case WM_LBUTTONDBLCLK:
        // The first press of the double click has already numbered the item.
        if (dialog->designState == kDesignTabOrder)
            return 0;
        [[fallthrough]];
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The design code works in the dialog window's coordinates: a click at (5,6) in a control
        // standing at (40,30) is passed on as (45,36).
        MapWindowPoints(control, window, &point, 1);
        dlgDesignProc(*sheet, *dialog, window, message, wParam, MAKELPARAM(point.x, point.y),
                      result);
        return result;
    }
    // Swallowed, so a control such as an edit field does not open its own context menu.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return 0;
    case WM_SETCURSOR:
        SetCursor(
            LoadCursorA(nullptr, dialog->designState == kDesignPlacing ? IDC_CROSS : IDC_ARROW));
        return 1;
    default:
        return CallWindowProcA(saved, control, message, wParam, lParam);
    }
}

// The item must already be in the dialog's chain, where its index is looked up. On 0 the caller
// has to take it out again. The new control is subclassed at once, so it behaves as an object from
// the start.
int addDlgItemControl(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog,
                      DialogItem& item) {
    const int index = dlgItemIndex(dialog, item);
    const int dialogIndex = static_cast<int>(&dialog - sheet.dialogs.data());
    if (!createDlgItemControl(window, sheet, dialog, dialogIndex, item, index)) {
        showMessage("Can't create window for dialog item");
        return 0;
    }
    subclassControl(item);
    markSheetModified(&sheet, 1);
    return 1;
}

// The old window is kept until the new one exists. If creation fails the item can go back to it,
// and if it succeeds the old window shows where the new one belongs in the stacking order.
void recreateDlgItemControl(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog,
                            DialogItem& item, int index) {
    HWND old = static_cast<HWND>(item.window);
    void* oldProc = item.savedProc;
    if (old && oldProc)
        SetWindowLongPtrA(old, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
    item.savedProc = nullptr;
    releaseDlgItemControl(item);
    const int dialogIndex = static_cast<int>(&dialog - sheet.dialogs.data());
    if (!createDlgItemControl(window, sheet, dialog, dialogIndex, item, index)) {
        showMessageCaption(nullptr, "Window Creation Error", kMessageExclamation,
                           "Can't recreate new dialog item window.");
        item.window = old;
        // dlgSubclass finds the item through this value, so the link is set again before the old
        // control is subclassed.
        SetWindowLongPtrA(old, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&item));
        if (dialog.designMode)
            subclassControl(item);
        return;
    }
    if (dialog.designMode)
        subclassControl(item);
    // Puts the new control directly behind the old one; when the old one is destroyed, the new one
    // has its place in the window order, which is also the order the Tab key follows.
    SetWindowPos(static_cast<HWND>(item.window), old, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (old)
        DestroyWindow(old);
}

void startPlacingDlgItem(SheetDialogRecord& dialog, int kind) {
    session.placingKind = kind;
    dialog.designState = kDesignPlacing;
}

// Numbers left from an earlier run are dropped, so each item is open for numbering again and the
// first click gives position 0.
void startTabOrderMode(HWND window, SheetDialogRecord& dialog) {
    setAllDlgItemsSelected(dialog, false);
    dropTabNumbers(dialog);
    dialog.designState = kDesignTabOrder;
    session.nextTabNumber = 0;
    InvalidateRect(window, nullptr, TRUE);
}

void installDialogDesignView() {
    // Static, because the pointer handed over must stay valid after this function returns.
    static WindowDesignView view;
    setDialogDesignView(&view);
}
