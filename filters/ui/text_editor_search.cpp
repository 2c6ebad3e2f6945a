/*
 * Finds and replaces text in a rich-edit control and moves its caret to a given line. Both search
 * dialogs run on onSearchInit and onSearchCommand, and a SearchDialog tells these which control to
 * work on and whether replacing is possible. What the user enters is kept in file-wide variables
 * shared by the text windows, so searchTextAgain can repeat a search without a dialog until
 * forgetTextSearch clears them. A match found becomes the control's selection, which is also where
 * the next search takes its start.
 */
#include "filters/ui/text_editor_search.h"

#include "core/dialog_clear_of.h"
#include "core/host.h"
#include "core/ui/go_to_line_dialog.h"
#include "core/ui/modal_dialog.h"
#include "resources/resource.h"

#include <commdlg.h>
#include <richedit.h>

#include <optional>
#include <string>

namespace {

constexpr int kTextEdit = 100;
constexpr int kReplacementEdit = 101;
constexpr int kReplaceAllButton = 104;
constexpr int kReplaceButton = 105;
constexpr int kMatchCaseCheck = 102;
constexpr int kWholeWordCheck = 103;
// Without the terminator: the edit fields are limited to this, and the buffer in readSearchFields
// is one longer.
constexpr std::size_t kMaxSearchText = 255;
constexpr DWORD kSearchHelpContext = 224;
constexpr DWORD kReplaceHelpContext = 223;

std::string lastSearchText;
std::string lastReplacement;
DWORD lastSearchFlags = 0; // FR_MATCHCASE, FR_WHOLEWORD

// Downwards from the end of the selection; then, wrapping, from the start
// of the text to the selection. A match becomes the selection.
bool findInEditor(HWND control, const std::string& text, DWORD flags) {
    CHARRANGE selection{};
    SendMessageA(control, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    FINDTEXTEXA find{};
    find.lpstrText = text.c_str();
    // Starting at the end of the selection steps past a match still selected, so repeated searches
    // move on. With 5 to 8 selected, the first pass covers 8 to the end and the second 0 to 5.
    find.chrg = {selection.cpMax, -1};
    // Without FR_DOWN the newer rich-edit control would search backwards.
    const WPARAM searchFlags = flags | FR_DOWN;
    LRESULT found =
        SendMessageA(control, EM_FINDTEXTEX, searchFlags, reinterpret_cast<LPARAM>(&find));
    if (found < 0) {
        find.chrg = {0, selection.cpMin};
        found = SendMessageA(control, EM_FINDTEXTEX, searchFlags, reinterpret_cast<LPARAM>(&find));
    }
    if (found < 0)
        return false;
    SendMessageA(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&find.chrgText));
    SendMessageA(control, EM_SCROLLCARET, 0, 0);
    return true;
}

// The next match at or after from, up to to (-1: the end of the text).
bool findBetween(HWND control, const std::string& text, DWORD flags, LONG from, LONG to,
                 CHARRANGE& match) {
    // match is written only on success; after a failed search the caller's range is unchanged.
    FINDTEXTEXA find{};
    find.lpstrText = text.c_str();
    find.chrg = {from, to};
    if (SendMessageA(control, EM_FINDTEXTEX, flags | FR_DOWN, reinterpret_cast<LPARAM>(&find)) < 0)
        return false;
    match = find.chrgText;
    return true;
}

// Replaces the match at the selection or after it (wrapping once), and with
// all every match of the text. Each search goes on after the replacement
// just made, so that a replacement holding the text is not replaced again.
// The number of replacements.
int replaceInEditor(HWND control, const std::string& text, const std::string& replacement,
                    DWORD flags, bool all) {
    if (text.empty())
        return 0;
    // Keeps the selection from flashing through the text while each match is selected and
    // replaced. It must be switched back on below, so the code in between has no early return.
    SendMessageA(control, EM_HIDESELECTION, TRUE, 0);
    CHARRANGE selection{};
    SendMessageA(control, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    CHARRANGE match{};
    // A single replacement starts at the selection's beginning, not its end, so that a match just
    // found and still selected is the one replaced. Replacing all ignores the selection and starts
    // at 0.
    bool found = findBetween(control, text, flags, all ? 0 : selection.cpMin, -1, match);
    if (!found && !all)
        found = findBetween(control, text, flags, 0, selection.cpMin, match);
    int replaced = 0;
    while (found) {
        SendMessageA(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&match));
        SendMessageA(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(replacement.c_str()));
        ++replaced;
        // Replacing "cat" at 10 by "cats" gives 10 + 4 = 14, which is past the "cat" inside the
        // new word. Going on from match.cpMin would find that one again and never end.
        const LONG after = match.cpMin + static_cast<LONG>(replacement.size());
        found = findBetween(control, text, flags, after, -1, match);
        // For a single replacement this search only selects the next match, ready for the next
        // press of the button. It does not wrap; with no match left the caret stays behind the
        // replacement.
        if (!all) {
            if (found)
                SendMessageA(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&match));
            break;
        }
    }
    SendMessageA(control, EM_HIDESELECTION, FALSE, 0);
    SendMessageA(control, EM_SCROLLCARET, 0, 0);
    return replaced;
}

// Lives on the stack of the function that runs the dialog and is reached through DWLP_USER, so it
// has to outlast the dialog.
struct SearchDialog {
    HWND control;
    bool replacing;
};

PixelRect pixelRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The selection's first line on the screen.
RECT selectionOnScreen(HWND control) {
    CHARRANGE selection{};
    SendMessageA(control, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    POINTL start{};
    POINTL end{};
    SendMessageA(control, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&start), selection.cpMin);
    SendMessageA(control, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&end), selection.cpMax);
    HDC dc = GetDC(control);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    ReleaseDC(control, dc);
    // A selection within one line gives its true width: from x 40 to x 75 the right edge is 75. If
    // it is empty or ends on another line, the rectangle is one average character wide, so with a
    // width of 8 the right edge is 48.
    const LONG right =
        end.y == start.y && end.x > start.x ? end.x : start.x + metrics.tmAveCharWidth;
    RECT match{start.x, start.y, right, start.y + metrics.tmHeight};
    // The rectangle is converted as two points from the control's client area to the screen, the
    // coordinates that GetWindowRect and the monitor's work area use.
    MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&match), 2);
    return match;
}

// The dialog steps off the match it found, so that the user sees it.
void uncoverSelection(HWND dialog, HWND control) {
    // Only the top may change; the left edge, size, stacking order and activation stay. When
    // dialogTopClearOf has no value to give, the dialog remains where it is.
    RECT placed{};
    GetWindowRect(dialog, &placed);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    if (const std::optional<int> top = dialogTopClearOf(
            pixelRect(placed), pixelRect(selectionOnScreen(control)), pixelRect(monitor.rcWork)))
        SetWindowPos(dialog, nullptr, placed.left, *top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR onSearchInit(HWND dialog, LPARAM lParam) {
    // onSearchCommand fetches the SearchDialog from here, so this must be set before a button can
    // be pressed.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    SendDlgItemMessageA(dialog, kTextEdit, EM_LIMITTEXT, kMaxSearchText, 0);
    SetDlgItemTextA(dialog, kTextEdit, lastSearchText.c_str());
    // With the old text selected, typing replaces it and Enter searches for it again.
    SendDlgItemMessageA(dialog, kTextEdit, EM_SETSEL, 0, -1);
    CheckDlgButton(dialog, kMatchCaseCheck, lastSearchFlags & FR_MATCHCASE ? BST_CHECKED : 0);
    CheckDlgButton(dialog, kWholeWordCheck, lastSearchFlags & FR_WHOLEWORD ? BST_CHECKED : 0);
    if (reinterpret_cast<SearchDialog*>(lParam)->replacing) {
        SendDlgItemMessageA(dialog, kReplacementEdit, EM_LIMITTEXT, kMaxSearchText, 0);
        SetDlgItemTextA(dialog, kReplacementEdit, lastReplacement.c_str());
    }
    return TRUE;
}

// One buffer serves both fields, since the first is copied to its string before the second is
// read. A plain search leaves lastReplacement alone, so the replace dialog still offers it later.
void readSearchFields(HWND dialog, bool replacing) {
    char text[kMaxSearchText + 1] = "";
    GetDlgItemTextA(dialog, kTextEdit, text, sizeof text);
    lastSearchText = text;
    if (replacing) {
        GetDlgItemTextA(dialog, kReplacementEdit, text, sizeof text);
        lastReplacement = text;
    }
    lastSearchFlags = (IsDlgButtonChecked(dialog, kMatchCaseCheck) ? FR_MATCHCASE : 0) |
                      (IsDlgButtonChecked(dialog, kWholeWordCheck) ? FR_WHOLEWORD : 0);
}

// The dialog stays open after a search or replacement, ready for the next; only IDCANCEL ends it.
// The cases that search set found and go on to the common end, while the others return at once.
INT_PTR onSearchCommand(HWND dialog, int id, int) {
    const auto* search = reinterpret_cast<SearchDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    bool found = true;
    switch (id) {
    case IDOK:
        readSearchFields(dialog, search->replacing);
        found = findInEditor(search->control, lastSearchText, lastSearchFlags);
        break;
    case kReplaceButton:
    case kReplaceAllButton: {
        if (!search->replacing)
            return FALSE;
        readSearchFields(dialog, true);
        const bool all = id == kReplaceAllButton;
        const int replaced =
            replaceInEditor(search->control, lastSearchText, lastReplacement, lastSearchFlags, all);
        if (all && replaced == 0)
            showMessageCaption(dialog, "Text Not Found", kMessageExclamation,
                               "The text \"%s\" was not found.", lastSearchText.c_str());
        else if (all)
            showMessageCaption(dialog, "Replacement Complete", kMessageExclamation,
                               "%d replacement(s) were made.", replaced);
        found = replaced > 0;
        break;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(search->replacing ? kReplaceHelpContext : kSearchHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
    if (found)
        uncoverSelection(dialog, search->control);
    else
        showMessageCaption(dialog, "Text Not Found", kMessageInformation,
                           "The text \"%s\" could not be found.", lastSearchText.c_str());
    return TRUE;
}

// The caret's line, counted from 1.
UINT caretLine(HWND control) {
    // With a selection, its first character decides the line. The control counts lines from 0,
    // hence the added 1.
    CHARRANGE selection{};
    SendMessageA(control, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    const LRESULT line = SendMessageA(control, EM_EXLINEFROMCHAR, 0, selection.cpMin);
    return static_cast<UINT>(line + 1);
}

// Line 0 (or no number) is the caret's own line; past the last, the end of
// the text.
void moveCaretToLine(HWND control, UINT number) {
    const WPARAM line = (number == 0 ? caretLine(control) : number) - 1;
    LRESULT start = SendMessageA(control, EM_LINEINDEX, line, 0);
    // EM_LINEINDEX gives -1 past the last line. The length is asked for in characters, not bytes,
    // because it is then used as a character position.
    if (start < 0) {
        GETTEXTLENGTHEX length{GTL_NUMCHARS, CP_ACP};
        start = SendMessageA(control, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0);
    }
    CHARRANGE caret{static_cast<LONG>(start), static_cast<LONG>(start)};
    SendMessageA(control, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    SendMessageA(control, EM_SCROLLCARET, 0, 0);
}

} // namespace

// Called by the constructor of TextEditorBase; the next searchTextAgain then opens the dialog.
void forgetTextSearch() {
    lastSearchText.clear();
    lastReplacement.clear();
    lastSearchFlags = 0;
}

void runTextSearchDialog(HWND window, HWND control) {
    SearchDialog search{control, false};
    runModalDialog(window, "FindText", routedDlgProc<onSearchInit, onSearchCommand>,
                   reinterpret_cast<LPARAM>(&search));
}

void runTextReplaceDialog(HWND window, HWND control) {
    SearchDialog search{control, true};
    runModalDialog(window, "FindReplaceText", routedDlgProc<onSearchInit, onSearchCommand>,
                   reinterpret_cast<LPARAM>(&search));
}

void searchTextAgain(HWND window, HWND control) {
    // There is nothing to repeat, so the user is asked for a text first.
    if (lastSearchText.empty()) {
        runTextSearchDialog(window, control);
        return;
    }
    if (!findInEditor(control, lastSearchText, lastSearchFlags))
        showMessageCaption(window, "Text Not Found", kMessageInformation,
                           "The text \"%s\" was not found.", lastSearchText.c_str());
}

void runTextGoToLineDialog(HWND window, HWND control) {
    // The line is passed on unchecked, because moveCaretToLine itself deals with 0 and with
    // numbers past the last line.
    runGoToLineDialog(window, caretLine(control), [control](HWND, UINT line) {
        moveCaretToLine(control, line);
        return true;
    });
}
