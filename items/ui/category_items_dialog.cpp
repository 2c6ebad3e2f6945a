/*
 * Runs a modal dialog that adds items to a sheet until a category count is reached.
 * chooseCategoryItems keeps the state on its stack, and the dialog's user data points to it from
 * onInitDialog on. Adding an item and viewing its requirements both end in refreshCandidates,
 * which drops settled candidates and fills the list again. The list box is given record pointers
 * in the order of the candidates vector, and selectedCandidate relies on a line's index being the
 * index there.
 */
#include "items/ui/category_items_dialog.h"

#include "core/ui/dialog_controls.h"
#include "core/ui/dialog_layout.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "items/ui/item_list_box_window.h"
#include "items/ui/list_line_drawing.h"
#include "resources/resource.h"
#include "rules/category_satisfaction.h"
#include "rules/satisfaction_steps.h"
#include "rules/ui/requirements_dialog.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr DWORD kCategoryItemsHelpContext = 177;
constexpr unsigned kCategoryItemsLayout[] = {
    IDC_ITEMCAT_LIST | kLayoutGrowWidth | kLayoutGrowHeight,
    0,
};

struct CategoryItemsDialog {
    const CategoryChoice* choice = nullptr;
    std::vector<ItemRecord*> candidates; // master records, not owned
    // The count control's original text, kept because showCandidates overwrites that control with
    // the filled-in counts.
    std::string countTemplate;
    std::unique_ptr<DialogLayout> layout;
};

// Null until onInitDialog has stored the pointer. Size messages can arrive before that, so their
// handler uses this function and not stateOf.
CategoryItemsDialog* stateIfSet(HWND dialog) {
    return reinterpret_cast<CategoryItemsDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

CategoryItemsDialog& stateOf(HWND dialog) {
    return *stateIfSet(dialog);
}

// Counts anew on each call, so it reflects items added since the last one; with a term count of 3,
// two present items are too few and three or more suffice.
bool countReached(const CategoryChoice& choice) {
    return presentCount(choice) >= choice.term.count;
}

// Shows the candidates with the line at index selected (or the last one)
// and the counts above them.
void showCandidates(HWND dialog, LRESULT select) {
    const CategoryItemsDialog& state = stateOf(dialog);
    HWND box = GetDlgItem(dialog, IDC_ITEMCAT_LIST);
    // Redrawing is off while the lines are replaced, to avoid flicker, and must be turned on again
    // before the list box is invalidated.
    SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    SendMessageA(box, LB_RESETCONTENT, 0, 0);
    for (ItemRecord* candidate : state.candidates)
        SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(candidate));
    const LRESULT count = static_cast<LRESULT>(state.candidates.size());
    SendMessageA(box, LB_SETCURSEL, count == 0 ? -1 : std::min(select, count - 1), 0);
    SendMessageA(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, nullptr, TRUE);
    EnableWindow(GetDlgItem(dialog, IDOK), count > 0);
    EnableWindow(GetDlgItem(dialog, IDC_ITEMCAT_SHOW), count > 0);
    const std::string counts = categoryCountText(state.countTemplate, state.choice->term.count,
                                                 presentCount(*state.choice));
    SetDlgItemTextA(dialog, IDC_ITEMCAT_COUNT, counts.c_str());
}

ItemRecord* selectedCandidate(HWND dialog) {
    const std::vector<ItemRecord*>& candidates = stateOf(dialog).candidates;
    const LRESULT index = SendDlgItemMessageA(dialog, IDC_ITEMCAT_LIST, LB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= candidates.size())
        return nullptr;
    return candidates[static_cast<std::size_t>(index)];
}

void refreshCandidates(HWND dialog) {
    CategoryItemsDialog& state = stateOf(dialog);
    // The vector shrinks before the list box is rebuilt, and the old selection is read as an
    // argument, before showCandidates empties the box and loses it.
    dropSettledCandidates(*state.choice, state.candidates);
    showCandidates(dialog, SendDlgItemMessageA(dialog, IDC_ITEMCAT_LIST, LB_GETCURSEL, 0, 0));
}

void addSelected(HWND dialog) {
    ItemRecord* candidate = selectedCandidate(dialog);
    if (!candidate)
        return;
    const CategoryChoice& choice = *stateOf(dialog).choice;
    // A failed addition ends the dialog with 0, which makes chooseCategoryItems return false
    // whatever the count is.
    if (!addCategoryCandidate(choice, *candidate)) {
        EndDialog(dialog, 0);
        return;
    }
    refreshCandidates(dialog);
    if (countReached(choice))
        EndDialog(dialog, 1);
}

void showSelected(HWND dialog) {
    ItemRecord* candidate = selectedCandidate(dialog);
    if (!candidate)
        return;
    const CategoryChoice& choice = *stateOf(dialog).choice;
    // The requirements dialog may have changed what the sheet holds, hence the refresh afterwards.
    // Unlike addSelected, this leaves the dialog open even if the count is now reached.
    showItemRequirements(dialog, &choice.sheet, &choice.list, *candidate, false, nullptr,
                         choice.chain);
    refreshCandidates(dialog);
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    CategoryItemsDialog& state = *reinterpret_cast<CategoryItemsDialog*>(lParam);
    SetWindowTextA(dialog, categoryChoiceCaption(*state.choice).c_str());
    // Must come before showCandidates, which formats this text and writes the result over it.
    getDlgItemCString(dialog, IDC_ITEMCAT_COUNT, state.countTemplate);
    showCandidates(dialog, 0);
    state.layout = std::make_unique<DialogLayout>(dialog, kCategoryItemsLayout);
    centerWindow(dialog);
    return TRUE;
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDOK:
        addSelected(dialog);
        return TRUE;
    case IDCANCEL:
        // Closing gives the same result as reaching the count; chooseCategoryItems then counts
        // again, so a user who closes too early still gets false.
        EndDialog(dialog, 1);
        return TRUE;
    case IDC_ITEMCAT_SHOW:
        showSelected(dialog);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kCategoryItemsHelpContext);
        return TRUE;
    case IDC_ITEMCAT_LIST:
        if (notification == LBN_DBLCLK)
            addSelected(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

// An owner-drawn list box can ask for its line height before WM_INITDIALOG, so this uses the
// dialog's font and none of the dialog state.
void onMeasureItem(HWND dialog, MEASUREITEMSTRUCT& measure) {
    TEXTMETRICA metrics{};
    HWND box = GetDlgItem(dialog, IDC_ITEMCAT_LIST);
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    GetTextMetricsA(dc, &metrics);
    // The previous font has to be back in the device context before it is released.
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    // The line must hold both text and bitmap: with text 13 pixels high and a bitmap of 16, it
    // becomes 18.
    measure.itemHeight =
        static_cast<UINT>(std::max<int>(metrics.tmHeight, listLineBitmapHeight() + 2));
}

INT_PTR CALLBACK satisfyItemCat(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MEASUREITEM:
        onMeasureItem(dialog, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        drawListLine(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam),
                     stateOf(dialog).choice->sheet.gameSystem, true, false, 0);
        return TRUE;
    case WM_SIZE:
    case WM_GETMINMAXINFO:
        // The layout is created near the end of onInitDialog, so both the state and the layout can
        // still be missing here. The message goes on to routedDlgProc in either case.
        if (CategoryItemsDialog* state = stateIfSet(dialog); state && state->layout)
            state->layout->handleMessage(dialog, message, wParam, lParam);
        break;
    default:
        break;
    }
    return routedDlgProc<onInitDialog, onCommand>(dialog, message, wParam, lParam);
}

// The list box of the list's window when it is open, else the active window.
HWND ownerWindow(const SheetListRecord& list) {
    // The cast also gives null when the list has no list box or one of another type, and the
    // active window then serves as owner.
    if (auto* box = dynamic_cast<ItemListBoxWindow*>(ownerListBox(list)))
        return box->window();
    return GetActiveWindow();
}

} // namespace

bool chooseCategoryItems(const CategoryChoice& choice) {
    CategoryItemsDialog state;
    state.choice = &choice;
    state.candidates = findCategoryCandidates(choice);
    const INT_PTR result = runModalDialog(ownerWindow(choice.list), "satisfyItemCat",
                                          satisfyItemCat, reinterpret_cast<LPARAM>(&state));
    // Both are needed: the result rules out a failed addition or a dialog that could not run, the
    // count an early close.
    return result == 1 && countReached(choice);
}
