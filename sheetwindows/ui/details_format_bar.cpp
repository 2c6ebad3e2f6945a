/*
 * Builds and runs the strip of boxes and buttons above a rich edit text. One table drives it:
 * create makes a child control for each entry that is not a gap, layout walks the same entries to
 * place them, and destroy finds the controls again by id. The controls change no text themselves;
 * their commands, and Enter typed in a box, go to the parent window. Formats come back through
 * show, which updates the controls and remembers what it displayed. create has to run first, since
 * the other calls work through the window and boxes it stores.
 */
#include "sheetwindows/ui/details_format_bar.h"

#include "resources/resource.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

enum class BarItem { box, check, push, gap };

struct BarEntry {
    int id;
    int width;
    BarItem kind;
    const char* text;
    const char* tip;
};

// The order here is the order on screen, from left to right. Gap entries have id 0 and no control,
// so the loops pass over them.
constexpr BarEntry kBarEntries[] = {
    {IDM_FONT_FACE, 150, BarItem::box, "", "Font"},
    {IDM_FONT_SIZE_OTHER, 48, BarItem::box, "", "Point Size"},
    {IDM_BOLD, 24, BarItem::check, "B", "Bold"},
    {IDM_ITALIC, 24, BarItem::check, "I", "Italic"},
    {IDM_UNDERLINE, 24, BarItem::check, "U", "Underline"},
    {0, 8, BarItem::gap, nullptr, nullptr},
    {IDM_ALIGN_LEFT, 24, BarItem::check, "L", "Align Left"},
    {IDM_ALIGN_CENTER, 24, BarItem::check, "C", "Center"},
    {IDM_ALIGN_RIGHT, 24, BarItem::check, "R", "Align Right"},
    {0, 8, BarItem::gap, nullptr, nullptr},
    {IDM_BULLETS, 24, BarItem::check, "\x95", "Bullets"},
    {0, 8, BarItem::gap, nullptr, nullptr},
    {IDM_INCREASE_EXDENT, 24, BarItem::push, "<", "Exdent"},
    {IDM_INCREASE_INDENT, 24, BarItem::push, ">", "Indent"},
    {IDM_FIRST_LINE_INDENT, 30, BarItem::push, "1>", "First Line Indent"},
    {IDM_FIRST_LINE_EXDENT, 30, BarItem::push, "<1", "First Line Exdent"},
};

constexpr int kPointSizes[] = {6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 30, 32, 36, 48, 72};
constexpr int kBarMargin = 3;
constexpr int kBarRowHeight = 27;
constexpr int kButtonHeight = 22;
// layout keeps the right edge at 3 + 40 = 43 or more, so a box keeps a positive width in a very
// narrow window.
constexpr int kSmallestBox = 40;
// A drop-down combo box takes its height with the opened list included, hence far more than a bar
// row.
constexpr int kBoxListHeight = 200;

// Enter in a box's edit applies what was typed.
LRESULT CALLBACK boxEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
    // The key press sends the message; the WM_CHAR that follows is swallowed as well, because a
    // single-line edit beeps on Enter. The edit's parent is the combo box, whose parent is the
    // window to be told.
    if ((message == WM_KEYDOWN || message == WM_CHAR) && wParam == VK_RETURN) {
        if (message == WM_KEYDOWN) {
            HWND box = GetParent(edit);
            SendMessageA(GetParent(box), kMsgFormatBoxConfirmed, GetDlgCtrlID(box), 0);
        }
        return 0;
    }
    // A subclass has to be taken off before its window is gone, and this is the last message the
    // window gets.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(edit, boxEditProc, 0);
    return DefSubclassProc(edit, message, wParam, lParam);
}

// Names starting with @ are the vertical-writing variants of fonts. The exact search from -1
// covers the whole list and drops a family that is reported once for each character set. Returning
// 1 keeps the enumeration going.
int CALLBACK addFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM box) {
    const HWND combo = reinterpret_cast<HWND>(box);
    if (font->lfFaceName[0] != '@' &&
        SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(font->lfFaceName)) == CB_ERR)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
    return 1;
}

void fillSizes(HWND box) {
    for (int points : kPointSizes) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", points);
        const LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The points are stored at the index the box returned, so a choice can be read back as a
        // number without parsing its text.
        SendMessageA(box, CB_SETITEMDATA, at, points);
    }
}

void fillFamilies(HWND box, HWND editor) {
    HDC device = GetDC(editor);
    LOGFONTA any{};
    any.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(device, &any, addFamily, reinterpret_cast<LPARAM>(box), 0);
    ReleaseDC(editor, device);
}

void addTip(HWND tips, HWND window, HWND control, const char* text) {
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // The tool's id is the control's window handle, and the tooltip subclasses the control to see
    // the mouse, so no messages have to be relayed.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<char*>(text);
    SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// The width of the entries from the one given up to the next gap.
int groupWidth(const BarEntry* entry, const BarEntry* end) {
    // One pixel of spacing follows each entry: three buttons of 24 give 3 * 25 = 75.
    int width = 0;
    for (; entry != end && entry->kind != BarItem::gap; ++entry)
        width += entry->width + 1;
    return width;
}

} // namespace

void DetailsFormatBar::create(HWND window, HWND editor) {
    window_ = window;
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    const auto font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HWND tips = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, window,
                                nullptr, instance, nullptr);
    for (const BarEntry& entry : kBarEntries) {
        if (entry.kind == BarItem::gap)
            continue;
        const bool box = entry.kind == BarItem::box;
        // BS_CHECKBOX does not toggle on a click. The pressed look changes when show calls press,
        // so it follows the text's format and not the click.
        const DWORD style =
            WS_CHILD | WS_VISIBLE |
            (box ? WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL
                 : BS_PUSHLIKE | (entry.kind == BarItem::check ? BS_CHECKBOX : BS_PUSHBUTTON));
        HWND control = CreateWindowExA(0, box ? "COMBOBOX" : "BUTTON", entry.text, style, 0, 0,
                                       entry.width, box ? kBoxListHeight : kButtonHeight, window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(entry.id)),
                                       instance, nullptr);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (tips)
            addTip(tips, window, control, entry.tip);
        if (box)
            if (HWND edit = FindWindowExA(control, nullptr, "EDIT", nullptr))
                SetWindowSubclass(edit, boxEditProc, 0, 0);
    }
    fontBox_ = GetDlgItem(window, IDM_FONT_FACE);
    sizeBox_ = GetDlgItem(window, IDM_FONT_SIZE_OTHER);
    SendMessageA(fontBox_, CB_SETEXTENDEDUI, TRUE, 0);
    fillSizes(sizeBox_);
    fillFamilies(fontBox_, editor);
}

void DetailsFormatBar::destroy() {
    for (const BarEntry& entry : kBarEntries)
        if (entry.kind != BarItem::gap)
            if (HWND control = GetDlgItem(window_, entry.id))
                DestroyWindow(control);
    fontBox_ = sizeBox_ = nullptr;
}

int DetailsFormatBar::layout(int width) const {
    const int right = std::max(width - kBarMargin, kBarMargin + kSmallestBox);
    int x = kBarMargin;
    int y = kBarMargin;
    bool groupStart = true;
    const BarEntry* end = std::end(kBarEntries);
    for (const BarEntry* entry = std::begin(kBarEntries); entry != end; ++entry) {
        if (entry->kind == BarItem::gap) {
            // At the left edge the gap is left out, so a row does not begin with empty space.
            if (x > kBarMargin)
                x += entry->width;
            groupStart = true;
            continue;
        }
        const bool box = entry->kind == BarItem::box;
        // A box narrows to the window; a group of buttons stays together
        // where a row of its own would hold it.
        const int entryWidth = box ? std::min(entry->width, right - kBarMargin) : entry->width;
        // At the start of a group the whole group is measured, less the pixel after its last
        // button; later buttons are measured alone, so a group too wide for a row still breaks
        // between buttons. With width 320, right is 317: the alignment group would start at x 286
        // and needs 74, reaching 360, so it moves to the second row and the bar ends up 57 high.
        const int needed = groupStart && !box ? groupWidth(entry, end) - 1 : entryWidth;
        if (x > kBarMargin && x + needed > right) {
            x = kBarMargin;
            y += kBarRowHeight;
        }
        if (HWND control = GetDlgItem(window_, entry->id))
            SetWindowPos(control, nullptr, x, y, entryWidth, box ? kBoxListHeight : kButtonHeight,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        x += entryWidth + 1;
        // The buttons after a box make a group of their own.
        groupStart = box;
    }
    return y + kBarRowHeight;
}

void DetailsFormatBar::press(int id, bool on) const {
    SendDlgItemMessageA(window_, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A control is touched only when its value changed, so text being typed in a box survives a
// refresh that brings the same font or size. shownOnce_ forces the first pass, when the stored
// formats are still zeros.
void DetailsFormatBar::show(const CHARFORMAT2A& character, const PARAFORMAT2& paragraph) {
    if (!shownOnce_ || character.dwEffects != shownCharacter_.dwEffects) {
        press(IDM_ITALIC, character.dwEffects & CFE_ITALIC);
        press(IDM_BOLD, character.dwEffects & CFE_BOLD);
        press(IDM_UNDERLINE, character.dwEffects & CFE_UNDERLINE);
    }
    if (!shownOnce_ || character.yHeight != shownCharacter_.yHeight) {
        char text[16];
        // yHeight is in twips, 20 to the point: 240 shows as 12, and 230 rounds to 12 as well.
        std::snprintf(text, sizeof text, "%d",
                      static_cast<int>(std::lround(character.yHeight / 20.0)));
        SetWindowTextA(sizeBox_, text);
    }
    if (!shownOnce_ || _stricmp(character.szFaceName, shownCharacter_.szFaceName) != 0)
        SetWindowTextA(fontBox_, character.szFaceName);
    if (!shownOnce_ || paragraph.wAlignment != shownParagraph_.wAlignment) {
        const WORD align = paragraph.wAlignment;
        // Justified text has no button of its own and lights the left one.
        press(IDM_ALIGN_LEFT, align == PFA_LEFT || align == PFA_JUSTIFY);
        press(IDM_ALIGN_RIGHT, align == PFA_RIGHT);
        press(IDM_ALIGN_CENTER, align == PFA_CENTER);
    }
    if (!shownOnce_ || paragraph.wNumbering != shownParagraph_.wNumbering)
        press(IDM_BULLETS, paragraph.wNumbering == PFN_BULLET);
    // Stored whole even if no control changed, because the details window reads these formats for
    // its menu checks and to toggle bullets.
    shownCharacter_ = character;
    shownParagraph_ = paragraph;
    shownOnce_ = true;
}
