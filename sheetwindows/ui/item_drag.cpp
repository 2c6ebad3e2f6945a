/*
 * Runs a mouse drag of selected list lines in two phases. The filter on the list box holds back a
 * button-down on a selected line and arms the list; a timer or a mouse move then posts a command,
 * and beginItemDrag fills the one session and captures the mouse. From there dragMouseMessage
 * handles the window's messages, sets the cursor by what findDropTarget reports, and on release
 * ends the session before it drops. The phase is kept in flag bits of the list record, where both
 * sides read it.
 */
#include "sheetwindows/ui/item_drag.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/ui/program_context.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/ui/dialog_list_box.h"
#include "dialogs/ui/sheet_window_state.h"
#include "items/item_drop.h"
#include "items/item_transfer_set.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_family.h"

#include <vector>

namespace {

constexpr UINT_PTR kHoldTimer = 1;
constexpr UINT kHoldMilliseconds = 500;

// The one drag in progress: the window that holds the mouse.
struct DragSession {
    CharacterSheet* sheet = nullptr;
    SheetListRecord* list = nullptr;
    HWND window = nullptr;
    HWND listBox = nullptr;
};
DragSession session;

// The button-down on a selected line, held back until the drag starts or
// the button comes up as a plain click.
struct HeldClick {
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
HeldClick held;

unsigned dragState(const SheetListRecord& list) {
    return list.flags & kListDragMask;
}

// Only the bits under kListDragMask change; the list's other flags stay. State 0 means that no
// drag is armed or running.
void setDragState(SheetListRecord& list, unsigned state) {
    list.flags = (list.flags & ~kListDragMask) | state;
}

bool ctrlDown() {
    return GetKeyState(VK_CONTROL) < 0;
}

// Loaded when first needed; cursors from resources are never destroyed.
HCURSOR dragCursor(int id) {
    static HCURSOR cursors[3] = {};
    // The id's distance from IDC_DRAG_MOVE is the index, so the drag cursor ids must follow it
    // without gaps, and at most three of them fit.
    HCURSOR& cursor = cursors[id - IDC_DRAG_MOVE];
    if (!cursor)
        cursor = LoadCursorA(programContext().instance, MAKEINTRESOURCEA(id));
    return cursor;
}

bool hasClass(HWND window, const char* className) {
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpiA(name, className) == 0;
}

void showCursorAt(HWND window, POINT point, bool copy) {
    DropTarget target;
    const bool found = findDropTarget(window, point.x, point.y, target);
    SetCursor(dragCursor(!found ? IDC_DRAG_NO_DROP : copy ? IDC_DRAG_COPY : IDC_DRAG_MOVE));
}

void showCursorAtPointer(HWND window, bool copy) {
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    showCursorAt(window, point, copy);
}

std::vector<int> selectedLines(HWND listBox) {
    // A single-selection list box answers LB_ERR here, which counts as no lines.
    const LRESULT count = SendMessageA(listBox, LB_GETSELCOUNT, 0, 0);
    if (count == LB_ERR || count <= 0)
        return {};
    std::vector<int> lines(static_cast<std::size_t>(count));
    SendMessageA(listBox, LB_GETSELITEMS, static_cast<WPARAM>(count),
                 reinterpret_cast<LPARAM>(lines.data()));
    return lines;
}

ItemListBox* itemLinesOf(HWND listBox) {
    ItemListBoxSubclass* subclass = ItemListBoxSubclass::of(listBox);
    return subclass ? &subclass->lines() : nullptr;
}

int dropLineInListBox(HWND listBox, POINT pointInWindow, HWND window) {
    // The point came in by value, so mapping it to the list box's coordinates leaves the caller's
    // point alone.
    MapWindowPoints(window, listBox, &pointInWindow, 1);
    const int count = static_cast<int>(SendMessageA(listBox, LB_GETCOUNT, 0, 0));
    const int top = static_cast<int>(SendMessageA(listBox, LB_GETTOPINDEX, 0, 0));
    const int height = static_cast<int>(SendMessageA(listBox, LB_GETITEMHEIGHT, 0, 0));
    return dropLineAt(pointInWindow.y, top, height, count);
}

// The destination window comes up with the caret on its current line.
void activateDestination(const DropTarget& target) {
    SendMessageA(programContext().mdiClient, WM_MDIACTIVATE,
                 reinterpret_cast<WPARAM>(target.window), 0);
    const LRESULT caret = SendMessageA(target.listBox, LB_GETCARETINDEX, 0, 0);
    // Setting the caret to the index it already has scrolls its line into view; FALSE asks for the
    // whole line, not just a part of it.
    if (caret != LB_ERR)
        SendMessageA(target.listBox, LB_SETCARETINDEX, static_cast<WPARAM>(caret), FALSE);
    SetFocus(target.listBox);
}

void redrawListWindows(const DragSession& drag, const DropTarget& target) {
    for (SheetListRecord* list : {drag.list, target.list}) {
        if (HWND window = listWindowOf(*list); window && IsWindow(window))
            InvalidateRect(window, nullptr, TRUE);
    }
}

// Works on a copy of the session, since endDrag has already emptied the shared one. The target and
// the line records of both list boxes are checked before anything is collected, so an early return
// leaves both lists as they were.
void dropAt(const DragSession& drag, HWND window, POINT point, bool copy) {
    DropTarget target;
    if (!findDropTarget(window, point.x, point.y, target))
        return;
    if (!target.sheet || !target.list) {
        showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "dragdrop", __LINE__);
        return;
    }
    if (!target.listBox) {
        showMessage("No list control for dropping.");
        return;
    }
    const int line = dropLineInListBox(target.listBox, point, window);
    if (target.list == drag.list && line >= 0 &&
        SendMessageA(target.listBox, LB_GETSEL, static_cast<WPARAM>(line), 0) > 0)
        return;
    ItemListBox* sourceLines = itemLinesOf(drag.listBox);
    ItemListBox* targetLines = itemLinesOf(target.listBox);
    if (!sourceLines || !targetLines)
        return;
    ItemTransferSet set = itemTransferSetInit(*drag.sheet);
    if (!collectSelectedItems(set, *drag.sheet, *sourceLines, selectedLines(drag.listBox)))
        return;
    const bool between = drag.list != target.list;
    dropItemsOnSheet(copy, {*drag.sheet, *drag.list, sourceLines},
                     {*target.sheet, *target.list, targetLines}, line, set, window);
    redrawListWindows(drag, target);
    if (between)
        activateDestination(target);
}

// The list box of the window that shows the list.
HWND listBoxShowing(HWND window, const SheetListRecord& list) {
    if (hasClass(window, kListWindowClass))
        return GetDlgItem(window, kListBoxId);
    SheetDialogRecord* dialog = nullptr;
    if (!getWindowDialog(window, dialog) || !dialog)
        return nullptr;
    // A dialog can have several list fields, so the address of the list record decides which one
    // is meant.
    for (DialogItem* item = dialog->firstItem.get(); item; item = item->next.get())
        if (item->kind == kDlgItemList && item->list.get() == &list)
            return static_cast<HWND>(item->window);
    return nullptr;
}

// The flag bits are cleared first, while the session still knows the list. Calling it with no drag
// running changes nothing.
void endDrag() {
    if (session.list)
        setDragState(*session.list, 0);
    session = {};
}

} // namespace

bool listDragMouseFilter(CharacterSheet& /*sheet*/, SheetListRecord& list, HWND window,
                         HWND listBox, ItemListBoxSubclass& subclass, UINT message, WPARAM wParam,
                         LPARAM lParam) {
    const bool armed = dragState(list) == kListDragArmed;
    switch (message) {
    case WM_LBUTTONDOWN: {
        if (GetFocus() != listBox)
            SetFocus(listBox);
        const LRESULT hit = SendMessageA(listBox, LB_ITEMFROMPOINT, 0, lParam);
        const int line = LOWORD(hit);
        // The high word is nonzero for a point outside the list box's client area. A press there
        // or on an unselected line is not held back: the list box handles it at once and no drag
        // can start from it.
        if (HIWORD(hit) != 0 || SendMessageA(listBox, LB_GETSEL, line, 0) <= 0)
            return false;
        // The list box does not see this click yet, so its selection stays as it is while a drag
        // may still begin.
        setDragState(list, kListDragArmed);
        held = {wParam, lParam};
        SetTimer(listBox, kHoldTimer, kHoldMilliseconds, nullptr);
        return true;
    }
    case WM_LBUTTONUP:
        if (armed) {
            KillTimer(listBox, kHoldTimer);
            setDragState(list, 0);
            // The held press goes to the list box before the release does, so that it receives a
            // complete click in the right order.
            subclass.passOn(listBox, WM_LBUTTONDOWN, held.wParam, held.lParam);
        }
        return false;
    case WM_LBUTTONDBLCLK:
        // A double click ends the wait; unlike the release, it drops the held press instead of
        // replaying it.
        if (armed) {
            KillTimer(listBox, kHoldTimer);
            setDragState(list, 0);
        }
        return false;
    case WM_TIMER:
        if (wParam != kHoldTimer)
            return false;
        [[fallthrough]];
    case WM_MOUSEMOVE:
        // A hold timer message that was already queued when the state was cleared is swallowed
        // here; an ordinary mouse move goes on to the list box.
        if (!armed)
            return message == WM_TIMER;
        KillTimer(listBox, kHoldTimer);
        // Clearing the state before posting keeps the next mouse move from posting a second
        // command.
        setDragState(list, 0);
        // Posted, not sent, so the drag begins after the list box is done with this message. The
        // list record's address travels in lParam and must still be valid when the command
        // arrives.
        PostMessageA(window, WM_COMMAND, IDM_BEGIN_ITEM_DRAG, reinterpret_cast<LPARAM>(&list));
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Capturing the mouse does not move the keyboard focus, so Ctrl can still arrive at the
        // list box during a drag. The cursor is then worked out for the window that holds the
        // capture.
        if (wParam == VK_CONTROL && dragState(list) == kListDragging && session.window) {
            showCursorAtPointer(session.window, message == WM_KEYDOWN);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void beginItemDrag(CharacterSheet& sheet, SheetListRecord& list, HWND window) {
    HWND listBox = listBoxShowing(window, list);
    if (!listBox)
        return;
    session = {&sheet, &list, window, listBox};
    setDragState(list, kListDragging);
    // With the capture, the moves and the release come to this window even when the pointer is
    // over another sheet, in this window's coordinates.
    SetCapture(window);
    SetCursor(dragCursor(ctrlDown() ? IDC_DRAG_COPY : IDC_DRAG_MOVE));
}

bool dragMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!session.list || session.window != window)
        return false;
    // Positions left of or above the window are negative, so the words must be read as signed:
    // 0xFFF6 is -10 as a short, but 65526 without the cast.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        return true;
    case WM_MOUSEMOVE:
        showCursorAt(window, point, (wParam & MK_CONTROL) != 0);
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (wParam != VK_CONTROL)
            return false;
        showCursorAtPointer(window, message == WM_KEYDOWN);
        return true;
    case WM_LBUTTONUP: {
        // ReleaseCapture sends WM_CAPTURECHANGED to this window before it returns. The session is
        // copied and cleared first, so that message finds no drag and the drop works from the
        // copy.
        const DragSession drag = session;
        endDrag();
        ReleaseCapture();
        dropAt(drag, window, point, (wParam & MK_CONTROL) != 0);
        return true;
    }
    case WM_CAPTURECHANGED:
        // lParam names the window that gains the capture, or is null when none does; either way
        // the drag is lost unless it is this same window.
        if (reinterpret_cast<HWND>(lParam) != window)
            endDrag();
        return false;
    default:
        return false;
    }
}

// The target is reset first, but a false answer can leave some members filled, so the result must
// be checked before they are used. For a list window the answer is true without a look at the
// record or the list box, which is why dropAt checks both.
bool findDropTarget(HWND window, int x, int y, DropTarget& target) {
    target = {};
    HWND client = programContext().mdiClient;
    if (!client)
        return false;
    POINT point{x, y};
    MapWindowPoints(window, client, &point, 1);
    // Only direct children of the MDI client are searched, so a point over a control finds the
    // sheet window around it, and a point over bare background finds the client itself.
    HWND under = ChildWindowFromPointEx(client, point,
                                        CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);
    if (!under || under == client)
        return false;
    target.window = under;
    if (hasClass(under, kListWindowClass)) {
        target.sheet = getWindowList(under, target.list);
        target.listBox = GetDlgItem(under, kListBoxId);
        return true;
    }
    if (!hasClass(under, kSheetWindowClass) && !hasClass(under, kDialogWindowClass))
        return false;
    target.sheet = getWindowDialog(under, target.dialog);
    if (!target.dialog)
        return false;
    // The item lookup needs the point in the found window's own coordinates, so it is mapped a
    // second time.
    MapWindowPoints(client, under, &point, 1);
    target.field = dlgItemFromPoint(*target.dialog, point.x, point.y, nullptr);
    if (!target.field || target.field->kind != kDlgItemList)
        return false;
    target.list = target.field->list.get();
    target.listBox = static_cast<HWND>(target.field->window);
    return true;
}
