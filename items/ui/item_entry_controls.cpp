/*
 * Gives the item entry dialogs their common behaviour: level stepping, the option part that folds
 * away, the lookup combo box, exclusion and option commands. Ctrl with an arrow key becomes the
 * arrow button's command, and the option list's step message becomes a step command, so each pair
 * shares one path. Option changes are marked in the current item edit context, which must be in
 * place before the option list is attached.
 */
#include "items/ui/item_entry_controls.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/ui/arrow_buttons.h"
#include "core/ui/dialog_layout.h"
#include "core/ui/help.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/subclassed_window.h"
#include "expr/expr_eval.h"
#include "expr/value_numbers.h"
#include "items/ui/item_entry_context.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/level_search.h"
#include "valuation/list_totals.h"
#include "valuation/option_edit_context.h"
#include "valuation/ui/option_list_box.h"

#include <vector>

namespace {

constexpr int kShiftStepFactor = 5;
constexpr int kFoldedMargin = 4;

// levelEditSubclassProc
class LevelEditSubclass : public SubclassedWindow {
  public:
    using SubclassedWindow::SubclassedWindow;

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        const bool arrow = wParam == VK_UP || wParam == VK_DOWN;
        // GetKeyState is negative while the key is down. The key press is swallowed, so the caret
        // of the field does not move as well.
        if (message == WM_KEYDOWN && arrow && GetKeyState(VK_CONTROL) < 0) {
            const int command = wParam == VK_UP ? IDC_ENTRY_UP : IDC_ENTRY_DOWN;
            SendMessageA(GetParent(window), WM_COMMAND, MAKEWPARAM(command, 0), 0);
            return 0;
        }
        return SubclassedWindow::handleMessage(window, message, wParam, lParam);
    }
};

// Height of title bar and borders together: a window 300 high with a client area of 270 gives 30.
int nonClientHeight(HWND dialog) {
    RECT window;
    RECT client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    return (window.bottom - window.top) - (client.bottom - client.top);
}

void measureOptionPart(HWND dialog, OptionPartSize& size) {
    RECT window;
    GetWindowRect(dialog, &window);
    size.width = window.right - window.left;
    size.fullHeight = window.bottom - window.top;
    RECT button;
    GetWindowRect(GetDlgItem(dialog, IDC_ENTRY_SHOW_OPTIONS), &button);
    // Turns the button's two corner points from screen into client coordinates, since the folded
    // height is counted from the top of the client area.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&button), 2);
    // A button ending at 150 with 30 of title bar and borders folds to 150 + 30 + 4 = 184.
    size.foldedHeight = button.bottom + nonClientHeight(dialog) + kFoldedMargin;
}

} // namespace

const unsigned kOptionPartLayout[] = {
    IDC_ENTRY_NAME | kLayoutGrowWidth,
    IDC_ENTRY_OPTION_GROUP | kLayoutGrowWidth | kLayoutGrowHeight,
    IDC_OPTLIST_LIST | kLayoutGrowWidth | kLayoutGrowHeight,
    0,
};

void subclassLevelEdit(HWND field) {
    subclassWindow<LevelEditSubclass>(field);
}

void showItemOptionControls(HWND dialog, bool expanded, bool measure, OptionPartSize& size,
                            DialogLayout& layout) {
    // Must run while the window still has its full size; measured when folded, fullHeight would
    // hold the folded height and the option part could not be shown whole again.
    if (measure)
        measureOptionPart(dialog, size);
    ShowWindow(GetDlgItem(dialog, IDC_ENTRY_SHOW_OPTIONS), expanded ? SW_HIDE : SW_SHOW);
    // Relies on the ids of the option part being consecutive: a control given an id inside this
    // range is shown and hidden with it.
    for (int id = IDC_ENTRY_OPTION_GROUP; id <= IDC_OPTLIST_EDIT; ++id)
        ShowWindow(GetDlgItem(dialog, id), expanded ? SW_SHOW : SW_HIDE);
    const int height = expanded ? size.fullHeight : size.foldedHeight;
    // The layout learns the new size first, because SetWindowPos sends size messages that can
    // reach it through routeSharedEntryMessage.
    layout.setResizable(expanded, size.width, height);
    SetWindowPos(dialog, nullptr, 0, 0, size.width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool stepEntryField(HWND dialog, int field, int command, CharacterSheet& sheet, ItemRecord& item) {
    const std::string text = dialogItemText(dialog, field);
    ExprValue value;
    // The field may hold an expression, evaluated with the item as its context. An empty field
    // counts as 0; a failing one is left as typed.
    if (evaluateForItem(sheet.symbols.get(), &item, nullptr, text.empty() ? "0" : text, value) !=
        0) {
        showMessage("Illegal value: %s", text.c_str());
        return false;
    }
    const int current = valueAsInt(value);
    const int size = GetKeyState(VK_SHIFT) < 0 ? kShiftStepFactor : 1;
    // With Shift held at 10, Down passes 10 and -5; the search then settles on a value the item
    // accepts.
    const int stepped =
        stepToAcceptedValue(sheet, item, current, command == IDC_ENTRY_UP ? size : -size);
    SetDlgItemTextA(dialog, field, std::to_string(stepped).c_str());
    selectFieldText(dialog, field);
    return true;
}

bool fillLookupCombo(HWND combo, ItemRecord& item, LookupEntries& lookup) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    // The combo box is already cleared here, so a failed lookup leaves it empty rather than with
    // old labels.
    if (!readLookupEntries(item, lookup, true))
        return false;
    for (const LookupEntry& entry : lookup.entries)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.label.c_str()));
    // The entry index serves as the row number, which holds as long as the combo box does not sort
    // its strings. An index of -1 clears the selection.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(lookup.selected), 0);
    return true;
}

void selectLookupComboEntry(HWND combo, ItemRecord& item) {
    LookupEntries lookup;
    readLookupEntries(item, lookup, true);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(lookup.selected), 0);
}

void showEntryHelp(int command, const CharacterSheet& sheet, const SheetListRecord* list,
                   DWORD context) {
    if (command == IDC_HELP_BUTTON && !sheet.helpFile.empty())
        showHelpKeyword(sheet.helpFile, "List", list ? list->name : std::string());
    else
        showHelpContext(context);
}

void showNumber(HWND dialog, int id, double number) {
    SetDlgItemTextA(dialog, id, formatNumber(number).c_str());
}

void selectFieldText(HWND dialog, int id) {
    SetFocus(GetDlgItem(dialog, id));
    // 0 to -1 selects the whole text, so that typing replaces it.
    SendDlgItemMessageA(dialog, id, EM_SETSEL, 0, -1);
}

void takeExcludeBox(HWND dialog, ItemRecord& item) {
    if (IsDlgButtonChecked(dialog, IDC_ENTRY_EXCLUDE) == BST_CHECKED)
        item.flags |= kItemExcluded;
    else
        item.flags &= ~kItemExcluded;
    // The flag changes before the line is redrawn and the totals are updated, so that both follow
    // the new state.
    redrawItemLine(item);
    updateListTotals(item);
}

void routeSharedEntryMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                             ItemRecord& item, DialogLayout* layout) {
    const int id = static_cast<int>(wParam);
    if (message == kEntryOptionStepMessage) {
        // The step is signed but travels in the low word; the cast to short restores the sign.
        // 0xFFFF becomes -1, and a nonzero lParam makes that -5.
        const int step = static_cast<short>(LOWORD(wParam));
        optionPartCommand(dialog, item, IDC_OPTLIST_STEP,
                          step * (lParam != 0 ? kShiftStepFactor : 1));
    } else if (message == WM_DRAWITEM && id == IDC_OPTLIST_LIST) {
        drawOptionListRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    } else if (message == WM_DRAWITEM && (id == IDC_ENTRY_UP || id == IDC_ENTRY_DOWN)) {
        drawArrowButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), id == IDC_ENTRY_DOWN);
    } else if (layout && (message == WM_SIZE || message == WM_GETMINMAXINFO)) {
        layout->handleMessage(dialog, message, wParam, lParam);
    }
}

bool isOptionPartCommand(int id) {
    return (id >= IDC_OPTLIST_LIST && id <= IDC_OPTLIST_EDIT) || id == IDC_OPTLIST_OPEN_FILE;
}

void attachEntryOptionList(HWND dialog, ItemRecord& item) {
    // The sheet is taken from the current item edit context, not from the item.
    optionEditContext() = {&item, itemEditContext().sheet, -1};
    HWND list = GetDlgItem(dialog, IDC_OPTLIST_LIST);
    attachOptionListBox(list, kEntryOptionStepMessage, 0);
    fillOptionListBox(list, item, item.extras().options.get());
    updateOptionButtons(list, item.extras().options.get());
}

void optionPartCommand(HWND dialog, ItemRecord& item, int command, int parameter) {
    HWND list = GetDlgItem(dialog, IDC_OPTLIST_LIST);
    // A pure refresh, which leaves the modified mark alone.
    if (command == 0) {
        updateOptions(list);
        return;
    }
    bool modified = false;
    optionListCommand(list, item.extras().options.get(), command, parameter, modified);
    // Only ever set here, so a later command that changes nothing does not erase an earlier
    // change.
    if (modified)
        itemEditContext().modified = true;
}
