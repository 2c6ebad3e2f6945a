/*
 * Turns mouse and keyboard input on an option list box into stepping messages to its parent, shows
 * the context menu and paints the rows. Each row's item data is a pointer to its OptionRecord, and
 * both the hit tests and the painting read it to decide what the bitmap column means. The mark
 * bitmaps and their sizes are shared state, loaded when a list is subclassed and freed when that
 * object goes. Attaching therefore has to come before drawing, because the column width and the
 * clickable area are derived from the loaded sizes.
 */
#include "valuation/ui/option_list_box.h"

#include "core/ui/bitmap_drawing.h"
#include "resources/resource.h"
#include "sheet/option_record.h"
#include "valuation/ui/option_clipboard.h"

#include <windowsx.h>

#include <array>
#include <vector>

namespace {

// The values index kMarkNames, the bitmaps and the sizes, so the order must match the names and
// kMarkCount must stay last.
enum OptionMark { kMarkUpDown, kMarkEmptyBox, kMarkTickedBox, kMarkItemChoice, kMarkCount };
constexpr std::array<const char*, kMarkCount> kMarkNames = {"UPDOWN", "MTCHECK", "CHECK",
                                                            "selitem"};
constexpr int kMarkLeft = 3;
constexpr int kColumnPadding = 5;
constexpr int kTextGap = 2;
constexpr int kClickLeft = 2;

// Shared by every option list; only one item editor is open at a time.
struct OptionMarks {
    std::array<UniqueBitmap, kMarkCount> bitmaps;
    std::array<BITMAP, kMarkCount> sizes{};
    bool loaded = false;
};

OptionMarks& marks() {
    static OptionMarks shared;
    return shared;
}

void loadMarks() {
    OptionMarks& shared = marks();
    if (shared.loaded)
        return;
    for (int i = 0; i < kMarkCount; ++i)
        shared.bitmaps[i] = loadBitmapInfo(kMarkNames[i], shared.sizes[i]);
    shared.loaded = true;
}

// No count of users is kept, so this relies on one list being open at a time. Clearing loaded lets
// the next list load the bitmaps again.
void freeMarks() {
    OptionMarks& shared = marks();
    for (UniqueBitmap& bitmap : shared.bitmaps)
        bitmap.reset();
    shared.loaded = false;
}

// The up-down bitmap sets the width for all rows: one 11 pixels wide gives a column of 16.
int columnWidth() {
    return static_cast<int>(marks().sizes[kMarkUpDown].bmWidth) + kColumnPadding;
}

bool isToggle(const OptionRecord& option) {
    return textOrEmpty(option.value).starts_with("?+");
}

// The character after "?+" holds the state: "?+1" is on, "?+0" is off. The size check makes a bare
// "?+" off and guards the index.
bool toggleIsOn(const OptionRecord& option) {
    const std::string& value = textOrEmpty(option.value);
    return value.size() > 2 && value[2] != '0';
}

bool hasItemChoice(const OptionRecord& option) {
    return hasText(option.selItem);
}

OptionRecord* optionOfRow(HWND listBox, int row) {
    const LRESULT data = SendMessageA(listBox, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<OptionRecord*>(data);
}

// The row under a client point, or -1.
int rowAt(HWND listBox, LPARAM point) {
    // The answer names the nearest row even for a point outside the client area, and then a
    // non-zero high word tells so; without the check such a point would hit that row.
    const LRESULT hit = SendMessageA(listBox, LB_ITEMFROMPOINT, 0, point);
    if (HIWORD(hit) != 0)
        return -1;
    return static_cast<int>(LOWORD(hit));
}

// The order of the tests is the priority. A focused, selected toggle that also has an item choice
// shows the item mark rather than its tick box. A plain row shows arrows only while selected and
// focused, and a kOptionExp row never gets them; -1 means no mark.
int markOf(const OptionRecord& option, bool selected, bool focused) {
    const bool toggle = isToggle(option);
    if (selected && focused && hasItemChoice(option))
        return kMarkItemChoice;
    if (selected && focused && option.kind != kOptionExp && !toggle)
        return kMarkUpDown;
    if (toggle)
        return toggleIsOn(option) ? kMarkTickedBox : kMarkEmptyBox;
    return -1;
}

// A toggle keeps the window colour even when selected, so its box looks the same in both states,
// unless it is of kind kOptionExp.
COLORREF columnColour(const OptionRecord& option, bool selected, bool focused) {
    if (!selected || (isToggle(option) && option.kind != kOptionExp))
        return GetSysColor(COLOR_WINDOW);
    if (option.kind == kOptionExp || !focused)
        return GetSysColor(COLOR_HIGHLIGHT);
    return GetSysColor(COLOR_BTNFACE);
}

// Drawing no text with ETO_OPAQUE fills the rectangle in the background colour without a brush.
// That colour stays set in the dc, so text drawn afterwards blends with the last fill.
void fillRect(HDC dc, const RECT& rect, COLORREF colour) {
    SetBkColor(dc, colour);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void drawMark(HDC dc, const RECT& row, int mark) {
    const BITMAP& size = marks().sizes[mark];
    HBITMAP bitmap = marks().bitmaps[mark].get();
    if (!bitmap)
        return;
    // Centres the mark vertically: a bitmap 12 high in a row 20 high starts 4 pixels below the
    // row's top.
    const int top = row.top + (row.bottom - row.top - static_cast<int>(size.bmHeight)) / 2;
    drawTransparentBitmap(dc, bitmap, row.left + kMarkLeft, top, RGB(255, 255, 255));
}

} // namespace

OptionListBox::OptionListBox(HWND listBox, UINT stepMessage, WORD secondWord)
    : SubclassedWindow(listBox), stepMessage_(stepMessage), secondWord_(secondWord) {
    loadMarks();
}

OptionListBox::~OptionListBox() {
    freeMarks();
}

// The step travels as a signed 16-bit value in the low word, so -1 is sent as 0xFFFF and the
// receiver must cast it back to short. SendMessage returns only after the parent has handled the
// step.
void OptionListBox::sendStep(int step) const {
    HWND listBox = getWindowHandle();
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    SendMessageA(GetParent(listBox), stepMessage_,
                 MAKEWPARAM(static_cast<WORD>(static_cast<short>(step)), secondWord_), shift);
}

LRESULT OptionListBox::onBitmapColumnClick(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    const int row = rowAt(window, lParam);
    OptionRecord* option = row < 0 ? nullptr : optionOfRow(window, row);
    if (option && (hasItemChoice(*option) || isToggle(*option))) {
        SendMessageA(window, LB_SETCARETINDEX, static_cast<WPARAM>(row), FALSE);
        sendStep(1);
        return callPrevious(window, message, wParam, lParam);
    }
    // A plain option steps only when its row is already the caret row and selected. The first
    // click on another row thus goes to the list box as an ordinary selection, and the next one in
    // the column steps.
    const int caret = static_cast<int>(SendMessageA(window, LB_GETCARETINDEX, 0, 0));
    if (!option || row != caret || SendMessageA(window, LB_GETSELCOUNT, 0, 0) <= 0 ||
        SendMessageA(window, LB_GETSEL, static_cast<WPARAM>(row), 0) <= 0 ||
        option->kind == kOptionExp)
        return callPrevious(window, message, wParam, lParam);
    RECT rect;
    SendMessageA(window, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    // The upper half of the row steps up, the lower half down: in a row from 40 to 60, y 45 gives
    // +1 and y 55 gives -1. The click is then swallowed, so the list box does not act on it as
    // well.
    sendStep(GET_Y_LPARAM(lParam) > (rect.top + rect.bottom) / 2 ? -1 : 1);
    return 0;
}

void OptionListBox::onContextMenu(LPARAM lParam) {
    HWND listBox = getWindowHandle();
    const int row = rowAt(listBox, lParam);
    // A right click on an unselected row makes it the only selection; on a selected row it keeps
    // the whole selection, so the menu's commands apply to all of it.
    if (row >= 0 && SendMessageA(listBox, LB_GETSEL, static_cast<WPARAM>(row), 0) <= 0) {
        SendMessageA(listBox, LB_SETSEL, FALSE, -1);
        SendMessageA(listBox, LB_SETSEL, TRUE, row);
        SendMessageA(listBox, LB_SETCARETINDEX, static_cast<WPARAM>(row), FALSE);
        // A list box sends no LBN_SELCHANGE for selections made by message, so it is sent by hand;
        // optionListCommand uses it to record the current row in the editing context.
        SendMessageA(GetParent(listBox), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(listBox), LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(listBox));
    }
    // OptListTools: the list's own buttons' commands, which are not commands
    // of the program's command table, so the menu is made here.
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    const int selected = static_cast<int>(SendMessageA(listBox, LB_GETSELCOUNT, 0, 0));
    // An entry without text becomes the separator. Cut, Copy and Delete work on several rows,
    // while Edit needs exactly one.
    const struct {
        int id;
        const char* text;
        bool enabled;
    } entries[] = {
        {IDC_OPTLIST_CUT, "Cu&t", selected > 0},
        {IDC_OPTLIST_COPY, "C&opy", selected > 0},
        {IDC_OPTLIST_PASTE, "&Paste", optionsOnClipboard()},
        {IDC_OPTLIST_DELETE, "&Delete", selected > 0},
        {0, nullptr, false},
        {IDC_OPTLIST_EDIT, "&Edit...", selected == 1},
        // Opening a sheet by type belongs to the shell, which option lists cannot reach.
        {IDC_OPTLIST_OPEN_FILE, "&Open File...", false},
    };
    for (const auto& entry : entries) {
        if (!entry.text)
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(menu, MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED),
                        static_cast<UINT_PTR>(entry.id), entry.text);
    }
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The mouse message carries client coordinates, but TrackPopupMenu expects screen coordinates.
    // The chosen command reaches the parent as WM_COMMAND, as if its button had been pressed.
    ClientToScreen(listBox, &point);
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, GetParent(listBox),
                   nullptr);
    DestroyMenu(menu);
}

LRESULT OptionListBox::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_RBUTTONUP:
        onContextMenu(lParam);
        return 0;
    case WM_KEYDOWN:
        // Ctrl with an arrow key is consumed even when nothing can be stepped, so the list box
        // does not move its caret for it.
        if ((wParam == VK_UP || wParam == VK_DOWN) && GetKeyState(VK_CONTROL) < 0) {
            const int row = currentOptionRow(window);
            const OptionRecord* option = row < 0 ? nullptr : optionOfRow(window, row);
            if (option && option->kind != kOptionExp)
                sendStep(wParam == VK_UP ? 1 : -1);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const int x = GET_X_LPARAM(lParam);
        // Both ends are inclusive: with a bitmap 11 wide, x from 2 to 13 counts as the bitmap
        // column, and other clicks go to the list box unchanged.
        if (x >= kClickLeft &&
            x <= static_cast<int>(marks().sizes[kMarkUpDown].bmWidth) + kClickLeft)
            return onBitmapColumnClick(window, message, wParam, lParam);
        break;
    }
    default:
        break;
    }
    return SubclassedWindow::handleMessage(window, message, wParam, lParam);
}

OptionListBox& attachOptionListBox(HWND listBox, UINT stepMessage, WORD secondWord) {
    // Subclassing comes first because the constructor loads the marks whose height is read next.
    // Rows are only ever made taller: a mark 12 high needs 14, so a height of 13 becomes 14 and
    // one of 16 stays.
    OptionListBox& control = subclassWindow<OptionListBox>(listBox, stepMessage, secondWord);
    const int markHeight = static_cast<int>(marks().sizes[kMarkUpDown].bmHeight) + 2;
    const auto rowHeight = static_cast<int>(SendMessageA(listBox, LB_GETITEMHEIGHT, 0, 0));
    if (rowHeight < markHeight)
        SendMessageA(listBox, LB_SETITEMHEIGHT, 0, markHeight);
    return control;
}

void drawOptionListRow(const DRAWITEMSTRUCT& draw) {
    // Windows sends an item of -1 for an empty list box, where there is no row to read.
    if (draw.itemID == static_cast<UINT>(-1))
        return;
    const auto* option = reinterpret_cast<const OptionRecord*>(draw.itemData);
    HDC dc = draw.hDC;
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    const bool focused = (draw.itemState & ODS_FOCUS) != 0;
    RECT column = draw.rcItem;
    column.right = column.left + columnWidth();
    RECT text = draw.rcItem;
    text.left = column.right;
    if (option) {
        fillRect(dc, column, columnColour(*option, selected, focused));
        const int mark = markOf(*option, selected, focused);
        if (mark >= 0)
            drawMark(dc, draw.rcItem, mark);
    }
    const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    fillRect(dc, text, background);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // A row with no text, or an error result of -1, skips the text; the buffer has one more
    // character for the terminator that LB_GETTEXT writes.
    const auto length =
        static_cast<int>(SendMessageA(draw.hwndItem, LB_GETTEXTLEN, draw.itemID, 0));
    if (length > 0) {
        std::vector<char> line(static_cast<std::size_t>(length) + 1);
        SendMessageA(draw.hwndItem, LB_GETTEXT, draw.itemID, reinterpret_cast<LPARAM>(line.data()));
        text.left += kTextGap;
        DrawTextA(dc, line.data(), length, &text, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    }
    // The focus rectangle comes last, since the fills above would paint over it.
    if (focused)
        DrawFocusRect(dc, &draw.rcItem);
}
