/*
 * Runs the MDI child window that shows one item list, with an optional header strip above the list
 * box and an optional total strip below it. Opening a window passes the list as creation
 * parameter; WM_CREATE attaches the sheet and the list's index to the window, and later messages
 * find the list through them. The font, line height and character width set when the list box is
 * made govern the layout and painting. Commands go to the list first, then to the window, then to
 * the sheet. Destruction detaches the sheet, after which messages get default handling.
 */
#include "sheetwindows/ui/list_window.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/string_ids.h"
#include "core/ui/dialog_background.h"
#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "core/ui/help.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "core/ui/subclassed_window.h"
#include "core/ui/unique_handle.h"
#include "core/ui/window_ops.h"
#include "dialogs/script_post_queue.h"
#include "dialogs/ui/dialog_fonts.h"
#include "dialogs/ui/dialog_list_box.h"
#include "dialogs/ui/sheet_window_state.h"
#include "items/list_type_ahead.h"
#include "items/ui/item_list_box_window.h"
#include "items/ui/list_line_drawing.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheetwindows/ui/item_drag.h"
#include "sheetwindows/ui/list_commands.h"
#include "sheetwindows/ui/list_menu.h"
#include "sheetwindows/ui/sheet_commands.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_lists.h"
#include "valuation/item_list_lines.h"
#include "valuation/line_format.h"

#include <algorithm>
#include <string>

namespace {

// Used only for a list that has no stored width yet.
constexpr int kDefaultListWidth = 200;
constexpr int kDefaultListHeight = 300;
constexpr std::size_t kMaxListCaption = 63;
constexpr std::size_t kSearchTextSize = 16;
constexpr int kTextInset = 5;
constexpr int kTotalInset = 4;
constexpr DWORD kListWindowHelpContext = 109;

// What the user has typed so far to find a line in a list window.
std::string searchText;

// The list box of a list window takes no messages but its destruction once
// its window has let go of the sheet.
class ListWindowListBox : public ItemListBoxSubclass {
  public:
    using ItemListBoxSubclass::ItemListBoxSubclass;

  protected:
    // The parent gets WM_DESTROY before its children are destroyed, and onDestroy detaches the
    // sheet there. The list box thus still exists for a moment without a sheet behind it.
    bool takesMessages(HWND listBox) const override {
        return getWindowSheet(GetParent(listBox)) != nullptr;
    }
};

HWND listBoxOf(HWND window) {
    return GetDlgItem(window, kListBoxId);
}

// Null when the list box does not exist or carries no item subclass, so callers test it before
// use.
ItemListBoxWindow* linesOf(HWND window) {
    ItemListBoxSubclass* subclass = ItemListBoxSubclass::of(listBoxOf(window));
    return subclass ? &subclass->lines() : nullptr;
}

// A single space is the mark for no footer. An empty prompt still has one, which then reads
// "Total".
bool hasFooter(const SheetListRecord& list) {
    return list.totalPrompt != " ";
}

// One text line and a quarter line of margin above and below: a line height of 16 gives 24.
int footerHeight(const SheetListRecord& list) {
    return hasFooter(list) ? list.lineHeight * 3 / 2 : 0;
}

int headerHeight(const SheetListRecord& list) {
    return hasText(list.header) ? list.lineHeight + 2 : 0;
}

RECT listBoxRect(HWND window, const SheetListRecord& list) {
    RECT client;
    GetClientRect(window, &client);
    // The bottom never rises above the header, so the height cannot become negative. With a client
    // height of 30, a header of 18 and a footer of 24, the bottom would be 6 and becomes 18, an
    // empty box.
    return {0, headerHeight(list), client.right,
            std::max<LONG>(headerHeight(list), client.bottom - footerHeight(list))};
}

void placeListBox(HWND window, const SheetListRecord& list) {
    RECT box = listBoxRect(window, list);
    MoveWindow(listBoxOf(window), box.left, box.top, box.right - box.left, box.bottom - box.top,
               TRUE);
}

// The list's own font, or null for the system font.
HFONT makeListFont(HWND window, const SheetListRecord& list) {
    return list.font.face.empty() ? nullptr : createFontFromSpec(window, list.font);
}

// Tells a font that could not be made from one that was never asked for, as makeListFont gives
// null for both.
bool wantsOwnFont(const SheetListRecord& list) {
    return !list.font.face.empty() && list.font.sizeAndStyle >= 1;
}

// The list window's own font; null for the system font.
HFONT listFont(const SheetListRecord& list) {
    const ListWindowState* state = listWindowStateOf(list);
    return state ? state->font : nullptr;
}

// The window keeps the font until it closes or takes another.
int createListBox(HWND window, CharacterSheet& sheet, SheetListRecord& list, HFONT font) {
    // Takes over the font in every case: it is stored in the window state, or deleted here if
    // there is no state to hold it.
    ListWindowState* state = listWindowStateOf(list);
    if (!state) {
        if (font)
            DeleteObject(font);
        return 0;
    }
    state->font = font;
    // The metrics must be stored before the box is placed, because the header and footer heights
    // derive from the line height. Windows also asks for the item height while the list box is
    // being created, and onMeasureItem answers from the same value.
    SIZE metrics = getFontMetrics(font, window);
    list.lineHeight = static_cast<int16_t>(metrics.cy);
    list.charWidth = static_cast<int16_t>(metrics.cx);
    RECT box = listBoxRect(window, list);
    // With a header the scroll bar stays visible even when all lines fit. Header and footer leave
    // out its width, so their right edge keeps matching that of the lines.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED |
                  LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY |
                  (hasText(list.header) ? LBS_DISABLENOSCROLL : 0);
    HWND listBox = CreateWindowExA(0, "listbox", nullptr, style, box.left, box.top,
                                   box.right - box.left, box.bottom - box.top, window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListBoxId)),
                                   programContext().instance, nullptr);
    if (!listBox)
        return 0;
    auto& subclass = subclassWindow<ListWindowListBox>(listBox);
    // No redraw is requested, as the box is still empty.
    if (font)
        SendMessageA(listBox, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    fillItemListBox(subclass.lines(), list.firstItem.get(), {}, {});
    if (subclass.lines().count() > 0) {
        subclass.lines().select(0);
        subclass.lines().setTopLine(0);
    }
    SetFocus(listBox);
    list.altFormat = rememberedAltFormat(sheet, list);
    return 1;
}

// The list must be an element of the sheet's own list array with its sheet pointer set;
// openListWindow sees to both.
LRESULT onCreate(HWND window, LPARAM lParam) {
    auto* list = static_cast<SheetListRecord*>(familyCreationParameter(lParam));
    CharacterSheet& sheet = *list->sheet;
    setWindowSheet(window, &sheet);
    // The distance from the first element is the index: the third list gives 2.
    setWindowIndex(window, static_cast<int>(list - sheet.lists.data()));
    // The sheet and index are attached first, because creating the list box already sends messages
    // to this window, and listWndProc needs both to find the list. Returning -1 makes Windows
    // abandon the window.
    if (!createListBox(window, sheet, *list, makeListFont(window, *list)))
        return -1;
    SendMessageA(window, kMsgRefreshTitle, 0, 0);
    return 0;
}

// Clears the handle after deleting it, so a second call does nothing.
void deleteListFont(SheetListRecord& list) {
    ListWindowState* state = listWindowStateOf(list);
    if (state && state->font) {
        DeleteObject(state->font);
        state->font = nullptr;
    }
}

// The sheet is detached last, since the steps before still work with the list. From then on
// listWndProc passes this window's messages to the default procedure.
LRESULT onDestroy(HWND window, SheetListRecord& list) {
    closeSelectionWindowOf(window);
    forgetItemListBox(list.firstItem.get());
    if (ListWindowState* state = listWindowStateOf(list))
        state->window = nullptr;
    deleteListFont(list);
    list.flags &= ~kListWindowOpen;
    setWindowSheet(window, nullptr);
    return 0;
}

LRESULT onSize(HWND window, SheetListRecord& list, WPARAM wParam, LPARAM lParam) {
    // Only the normal size is stored in the list; a minimised or maximised one would overwrite the
    // place the window should return to.
    if (wParam == SIZE_RESTORED) {
        placeListBox(window, list);
        RECT place = getWindowRectInParent(window);
        list.x = static_cast<int16_t>(place.left);
        list.y = static_cast<int16_t>(place.top);
        list.width = static_cast<int16_t>(place.right - place.left);
        list.height = static_cast<int16_t>(place.bottom - place.top);
        // A smaller box may have pushed the current line out of sight.
        if (ItemListBoxWindow* lines = linesOf(window); lines && lines->currentLine() >= 0)
            scrollListBoxLineIntoView(*lines, lines->currentLine());
    }
    return DefMDIChildProcA(window, WM_SIZE, wParam, lParam);
}

// The text line of the footer, a quarter line above the window's lower edge. With a client height
// of 300 and a line height of 16 it runs from 280 to 296, in a strip that starts at 276.
RECT footerRect(HWND window, const SheetListRecord& list) {
    RECT client;
    GetClientRect(window, &client);
    const int bottom = client.bottom - list.lineHeight / 4;
    return {kTextInset, bottom - list.lineHeight, client.right, bottom};
}

// A prompt containing a percent sign is drawn as a line format across the whole footer. Any other
// prompt is plain text on the left, with the list's total on the right.
void paintFooter(HWND window, HDC dc, CharacterSheet& sheet, SheetListRecord& list) {
    if (!hasFooter(list))
        return;
    RECT footer = footerRect(window, list);
    // With a header the scroll bar is always shown, so the footer ends where the lines end.
    if (hasText(list.header))
        footer.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (list.totalPrompt.find('%') != std::string::npos) {
        drawLineColumns(&sheet, sheet.gameSystem, dc, footer, nullptr, false, list.totalPrompt, {});
        return;
    }
    // The conditional yields a temporary string, which the reference keeps alive to the end of the
    // function.
    const std::string& prompt = list.totalPrompt.empty() ? std::string("Total") : list.totalPrompt;
    DrawTextA(dc, prompt.c_str(), static_cast<int>(prompt.size()), &footer,
              DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    std::string total = formatNumber(list.total);
    RECT right = footer;
    right.right -= kTotalInset;
    DrawTextA(dc, total.c_str(), static_cast<int>(total.size()), &right,
              DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT onPaint(HWND window, CharacterSheet& sheet, SheetListRecord& list) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HFONT own = listFont(list);
    SelectedObject font(dc, own ? own : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    // Colour 0 is black, already the text colour of a fresh device context.
    if (list.font.color != 0)
        SetTextColor(dc, list.font.color);
    std::string_view header = listHeaderFormat(list);
    if (!header.empty()) {
        RECT client;
        GetClientRect(window, &client);
        // Stops short of the scroll bar, so that the header columns span the same width as the
        // lines.
        RECT strip{kTextInset, 0, client.right - GetSystemMetrics(SM_CXVSCROLL),
                   list.lineHeight + 2};
        drawLineColumns(&sheet, sheet.gameSystem, dc, strip, nullptr, false, header, {});
    }
    paintFooter(window, dc, sheet, list);
    EndPaint(window, &paint);
    return 0;
}

LRESULT onEraseBackground(HWND window, HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = dialogBackgroundBrush();
    // Falls back to the system's button face colour when no background brush is set.
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    return 1;
}

LRESULT onMinMaxInfo(HWND window, const SheetListRecord& list, LPARAM lParam) {
    auto& info = *reinterpret_cast<MINMAXINFO*>(lParam);
    // Leaves room for about 30 characters across and 8 lines down, measured in the list's own
    // font.
    info.ptMinTrackSize.x =
        30 * list.charWidth + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
    info.ptMinTrackSize.y = 8 * list.lineHeight + 2 * GetSystemMetrics(SM_CXFRAME);
    // The default procedure still has to run, as it works out the maximised size of an MDI child.
    return DefMDIChildProcA(window, WM_GETMINMAXINFO, 0, lParam);
}

LRESULT onDrawItem(CharacterSheet& sheet, SheetListRecord& list, const DRAWITEMSTRUCT& draw) {
    if (list.font.color != 0)
        SetTextColor(draw.hDC, list.font.color);
    drawListLine(draw, sheet.gameSystem, false, true, 0);
    return 0;
}

LRESULT onMeasureItem(const SheetListRecord& list, MEASUREITEMSTRUCT& measure) {
    // A line must hold both the text and the line bitmap with two pixels to spare: a text height
    // of 13 and a bitmap height of 14 give 16.
    measure.itemHeight =
        static_cast<UINT>(std::max<int>(list.lineHeight, listLineBitmapHeight() + 2));
    return 1;
}

// The list box sends each typed character here because it is owner-drawn and holds no strings.
// Enter opens or closes a sublist; other characters extend the search text.
LRESULT onCharToItem(HWND window, WPARAM wParam) {
    const char typed = static_cast<char>(LOWORD(wParam));
    if (typed == '\r') {
        SendMessageA(window, WM_COMMAND, IDM_OPEN_CLOSE_SUBLIST, 0);
    } else if (ItemListBoxWindow* lines = linesOf(window)) {
        listTypeAheadSearch(*lines, typed, searchText, kSearchTextSize);
    }
    // Tells the list box that the key is fully dealt with, so it does not move the selection
    // itself.
    return -2;
}

void onListBoxNotification(HWND window, int code) {
    switch (code) {
    case LBN_DBLCLK:
        SendMessageA(window, WM_COMMAND, IDM_OPEN_CLOSE_SUBLIST, 0);
        break;
    case LBN_SELCHANGE:
    // A selection by the user or a change of focus starts the search afresh. Selecting a line from
    // code sends no such notification, so a running search does not clear its own text.
    case LBN_SETFOCUS:
    case LBN_KILLFOCUS:
        searchText.clear();
        break;
    default:
        break;
    }
}

// The ranges rely on the order of the command numbers in the resource header: a number added
// inside a range becomes a list command. The last range covers 101 format entries.
bool isListWindowCommand(int id) {
    return (id >= IDM_UNDO && id <= IDM_CLEAR) || id == IDM_SELECT_ALL || id == IDM_SEARCH ||
           id == IDM_SEARCH_AGAIN || (id >= IDM_SORT && id <= IDM_SELECT_FROM_MASTER_LIST) ||
           id == IDM_SHOW_REQUIREMENTS || (id >= IDM_LIST_SUMMARY && id <= IDM_DELETE_ITEM) ||
           (id >= IDM_ADD_ONE && id <= IDM_MOVE_DOWN) || id == IDM_ITEM_INFO ||
           id == IDM_SELECTION_RULES ||
           (id >= IDM_FIRST_LIST_FORMAT && id <= IDM_FIRST_LIST_FORMAT + 100);
}

// Notifications of the list box come first, then list commands, the window's own entries and
// finally the sheet's commands. A number none of them takes is reported as not answered.
LRESULT onCommand(HWND window, CharacterSheet& sheet, SheetListRecord& list, WPARAM wParam,
                  LPARAM lParam) {
    const int id = LOWORD(wParam);
    // Menu entries and accelerators arrive with a zero lParam, controls with their window handle.
    if (lParam != 0 && id == kListBoxId) {
        onListBoxNotification(window, HIWORD(wParam));
        return 0;
    }
    if (isListWindowCommand(id)) {
        listProcCommand(window, id, sheet, list, listBoxOf(window));
        return 0;
    }
    switch (id) {
    case IDM_HELP:
        showHelpContext(kListWindowHelpContext);
        return 0;
    case IDM_WINDOW_INFORMATION:
        editListInfo(window, sheet, list);
        return 0;
    case IDM_GAME_SYSTEM_INFO:
        // The help keyword is the one stored in the list, or the list's name when there is none.
        showHelpKeyword(sheet.helpFile, "List", hasText(list.help) ? *list.help : list.name);
        return 0;
    case IDM_ONLINE_SUPPORT:
        openOnlineSupport(window);
        return 0;
    default:
        break;
    }
    if (sheetCommand(window, sheet, id, lParam))
        return 0;
    return kCommandNotAnswered;
}

LRESULT onMdiActivate(HWND window, CharacterSheet& sheet, const SheetListRecord& list,
                      LPARAM lParam) {
    // lParam names the window being activated. The same message goes to the window losing
    // activation, so the comparison tells the two cases apart.
    const bool activated = reinterpret_cast<HWND>(lParam) == window;
    if (activated) {
        placeSelectionWindowBeside(window);
        setListShortcutContext(sheet, list);
        constexpr int kListTip = 3;
        constexpr int kListHelpContext = 109;
        selectTip(kListTip, kListHelpContext);
    } else if (!lParam) {
        setMainShortcutContext();
    }
    useAccelerators(activated ? AcceleratorKind::list : AcceleratorKind::frame);
    showSheetMenu(sheet, activated);
    showStatusText(activated ? IDS_GAME_SYSTEM_HELP_STATUS : IDS_DEFAULT_STATUS);
    return 0;
}

void setListWindowCaption(HWND window, const CharacterSheet& sheet, const SheetListRecord& list) {
    // Cut to 63 characters after joining, so a long sheet title can crowd out the list name.
    std::string caption = (sheet.title + ": " + list.name).substr(0, kMaxListCaption);
    SetWindowTextA(window, caption.c_str());
}

LRESULT onClose(HWND window) {
    // While a script program is busy, the request to close is dropped without a message. Otherwise
    // the MDI client destroys the window, which keeps its record of child windows correct.
    if (!scriptPostQueue().isProgramBusy())
        SendMessageA(programContext().mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window),
                     0);
    return 0;
}

} // namespace

// Gives 1 when the window is open afterwards, whether new or already there, and 0 on failure. The
// index must be valid, as it is not checked.
int openListWindow(CharacterSheet& sheet, int listIndex) {
    SheetListRecord& list = sheet.lists[listIndex];
    // onCreate reaches the sheet through this pointer, so it is set before the window is created.
    list.sheet = &sheet;
    ListWindowState* state = listWindowStateOf(list);
    if (!state)
        return 0;
    // The stored handle is tested with IsWindow, so one whose window is gone leads to a new
    // window.
    if (HWND open = state->window; open && IsWindow(open)) {
        bringFamilyWindowUp(open);
        return 1;
    }
    if (list.width < 1) {
        // Never placed: the family finds it a free spot.
        list.x = -1;
        list.width = kDefaultListWidth;
        list.height = kDefaultListHeight;
    }
    POINT place = placeFamilyWindow(sheet, list.x, list.y, list.width, list.height);
    // The caption starts empty; onCreate sends kMsgRefreshTitle, which sets it.
    HWND window = createFamilyWindow(kListWindowClass, "", place, {list.width, list.height}, &list);
    // A failed creation stores null, so a later call tries again.
    state->window = window;
    if (window) {
        list.flags |= kListWindowOpen;
        placeSelectionWindowBeside(window);
    }
    return window ? 1 : 0;
}

// Needed when the font or header has changed, as both go into the list box at its creation. The
// window itself stays.
int rebuildListBox(HWND window, CharacterSheet& sheet, SheetListRecord& list) {
    HFONT font = makeListFont(window, list);
    // The new font is made before anything is torn down, so on failure the old list box stays in
    // use.
    if (!font && wantsOwnFont(list)) {
        showMessage("Can't create new font");
        return 0;
    }
    forgetItemListBox(list.firstItem.get());
    // The list box goes before its font, which must not be deleted while a window still draws with
    // it.
    DestroyWindow(listBoxOf(window));
    deleteListFont(list);
    // The strips around the list box are repainted too, since a new line height moves them.
    InvalidateRect(window, nullptr, TRUE);
    return createListBox(window, sheet, list, font);
}

void invalidateListWindowFooter(SheetListRecord& list) {
    HWND window = listWindowOf(list);
    if (!window || !IsWindow(window))
        return;
    RECT footer = footerRect(window, list);
    // Widens the text line to the left edge and a quarter line upwards: with a client height of
    // 300 and a line height of 16, the area from 276 to 296 is redrawn.
    footer.left = 0;
    footer.top -= list.lineHeight / 4;
    InvalidateRect(window, &footer, TRUE);
}

LRESULT CALLBACK listWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Handled before the lookup below, because only onCreate attaches the sheet and list. Messages
    // that arrive even earlier find no list and get default handling.
    if (message == WM_CREATE)
        return onCreate(window, lParam);
    SheetListRecord* list = nullptr;
    CharacterSheet* sheet = getWindowList(window, list);
    if (!sheet || !list)
        return DefMDIChildProcA(window, message, wParam, lParam);
    // The drag code sees messages first and can consume them before the window's own handling.
    if (dragMouseMessage(window, message, wParam, lParam))
        return 0;
    switch (message) {
    case WM_DESTROY:
        return onDestroy(window, *list);
    case WM_MOVE:
        // The list's stored position is passed along with the move, separately from the size that
        // onSize records.
        return moveFamilyWindow(window, list->x, list->y, wParam, lParam);
    case WM_SIZE:
        return onSize(window, *list, wParam, lParam);
    case WM_SETFOCUS:
        placeSelectionWindowBeside(window);
        // The window hands the focus on to its list box, so keys reach the lines.
        SetFocus(listBoxOf(window));
        return DefMDIChildProcA(window, message, wParam, lParam);
    case WM_PAINT:
        return onPaint(window, *sheet, *list);
    case WM_CLOSE:
        return onClose(window);
    case WM_ERASEBKGND:
        return onEraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_GETMINMAXINFO:
        return onMinMaxInfo(window, *list, lParam);
    case WM_DRAWITEM:
        return onDrawItem(*sheet, *list, *reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        return onMeasureItem(*list, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_DELETEITEM:
        return 0;
    case WM_CHARTOITEM:
        return onCharToItem(window, wParam);
    case WM_MENUSELECT:
        showStatusText(IDS_GAME_SYSTEM_HELP_STATUS);
        return DefMDIChildProcA(window, message, wParam, lParam);
    case WM_MDIACTIVATE:
        return onMdiActivate(window, *sheet, *list, lParam);
    case WM_COMMAND:
        return onCommand(window, *sheet, *list, wParam, lParam);
    case WM_INITMENU:
        // Worked out anew each time the menu is entered, so the greying follows the current
        // selection and clipboard.
        initListWindowMenu(reinterpret_cast<HMENU>(wParam), *sheet, *list, listBoxOf(window));
        return 0;
    case kMsgRefreshTitle:
        setListWindowCaption(window, *sheet, *list);
        return 0;
    case kMsgDialogBackgroundChanged:
        InvalidateRect(window, nullptr, TRUE);
        return 1;
    default:
        // This message number comes from a function call at run time, so it cannot be a case
        // label.
        if (message == commonDialogHelpMessage()) {
            showHelpContext(commonDialogHelpContext());
            return 0;
        }
        return DefMDIChildProcA(window, message, wParam, lParam);
    }
}
