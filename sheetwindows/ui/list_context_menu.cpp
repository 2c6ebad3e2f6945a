/*
 * Answers mouse messages of the item list boxes ahead of their own handling. The installed filter
 * finds the sheet and list behind a list box; a right press opens the ListTools menu, and other
 * messages go on to the drag code. The menu's greying is read from the list box as it stands, so
 * focus, activation and selection are settled before the menu is made. The chosen entry is sent to
 * the parent window as WM_COMMAND and runs through that window's own command handling.
 */
#include "sheetwindows/ui/list_context_menu.h"

#include "core/host.h"
#include "core/ui/program_context.h"
#include "dialogs/ui/dialog_list_box.h"
#include "items/ui/alt_format_dialog.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"
#include "sheetwindows/list_menu_state.h"
#include "sheetwindows/ui/focus_items.h"
#include "sheetwindows/ui/item_drag.h"
#include "sheetwindows/ui/list_menu.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_family.h"

namespace {

// Compares without regard to case, as Windows does with class names. If the call fails the buffer
// stays empty and matches no real class.
bool hasClass(HWND window, const char* className) {
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpiA(name, className) == 0;
}

// Selects the line under the point unless it is selected already; then it
// only takes the caret.
void selectLineAt(HWND listBox, POINT point) {
    const LRESULT hit = SendMessageA(listBox, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    const int line = LOWORD(hit);
    // The high word is nonzero for a point outside the client area. In an empty list the count is
    // 0, so any line number fails the test.
    if (HIWORD(hit) != 0 || line >= SendMessageA(listBox, LB_GETCOUNT, 0, 0))
        return;
    // A line already selected keeps the whole selection, so a command can act on several lines at
    // once.
    if (SendMessageA(listBox, LB_GETSEL, static_cast<WPARAM>(line), 0) <= 0) {
        // Line -1 addresses all lines, which clears the selection before the one line is set.
        SendMessageA(listBox, LB_SETSEL, FALSE, -1);
        SendMessageA(listBox, LB_SETSEL, TRUE, line);
    }
    SendMessageA(listBox, LB_SETCARETINDEX, static_cast<WPARAM>(line), FALSE);
}

void activateFamilyWindow(HWND window) {
    if (HWND client = programContext().mdiClient)
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
}

// Returning true means the message is answered with result; false leaves it to the list box.
bool filterSheetListBox(ItemListBoxSubclass& subclass, HWND listBox, UINT message, WPARAM wParam,
                        LPARAM lParam, LRESULT& result) {
    HWND window = GetParent(listBox);
    CharacterSheet* sheet = getWindowSheet(window);
    SheetListRecord* list = sheet ? listOfListBox(*sheet, listBox) : nullptr;
    if (!list)
        return false;
    result = 0;
    if (message == WM_RBUTTONDOWN) {
        // The coordinates are signed 16-bit values; without the casts a negative one would become
        // a large positive number.
        showListContextMenu(
            *sheet, *list, listBox,
            {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return true;
    }
    return listDragMouseFilter(*sheet, *list, window, listBox, subclass, message, wParam, lParam);
}

} // namespace

SheetListRecord* listOfListBox(CharacterSheet& sheet, HWND listBox) {
    HWND window = GetParent(listBox);
    if (hasClass(window, kListWindowClass)) {
        SheetListRecord* list = nullptr;
        getWindowList(window, list);
        return GetDlgCtrlID(listBox) == kListBoxId ? list : nullptr;
    }
    if (!hasClass(window, kSheetWindowClass) && !hasClass(window, kDialogWindowClass))
        return nullptr;
    SheetDialogRecord* dialog = nullptr;
    // A dialog of another sheet gives null as well, so the list returned belongs to the sheet
    // passed in.
    if (getWindowDialog(window, dialog) != &sheet || !dialog)
        return nullptr;
    DialogItem* item = findDlgItemByWindow(*dialog, listBox);
    return item && item->kind == kDlgItemList ? item->list.get() : nullptr;
}

HMENU makeListToolsMenu(const CharacterSheet& sheet, const SheetListRecord& list, HWND listBox) {
    HMENU menu = LoadMenuA(programContext().instance, "ListTools");
    if (!menu)
        return nullptr;
    HMENU tools = GetSubMenu(menu, 0);
    applyMenuEntryStates(tools, listToolsEntryStates(readListMenuFacts(sheet, list, listBox)));
    // The submenu is found by an entry it contains, not by position, so the menu can be
    // rearranged.
    if (HMENU formats = findSubmenuById(tools, IDM_FIRST_LIST_FORMAT))
        fillListFormatMenu(formats, list.altFormat, list.altFormats);
    return menu;
}

void showListContextMenu(CharacterSheet& sheet, SheetListRecord& list, HWND listBox, POINT point) {
    HWND window = GetParent(listBox);
    if (GetFocus() != listBox)
        SetFocus(listBox);
    activateFamilyWindow(window);
    selectLineAt(listBox, point);
    HMENU menu = makeListToolsMenu(sheet, list, listBox);
    if (!menu) {
        showMessage("Couldn't create menu.");
        return;
    }
    // Converted only now, because selectLineAt needs client coordinates and TrackPopupMenu screen
    // coordinates.
    ClientToScreen(listBox, &point);
    // Without notifications: the window's own menu initialisation would set
    // the entries by the window's menu rules, not by the list's.
    const int command = static_cast<int>(TrackPopupMenu(
        GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
        point.x, point.y, 0, window, nullptr));
    // Destroying the loaded menu also frees the submenu that was shown; the command number is
    // already at hand, 0 if the user cancelled.
    DestroyMenu(menu);
    if (command != 0)
        SendMessageA(window, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

void installSheetListBoxFilter() {
    installItemListBoxFilter(filterSheetListBox);
}
