/*
 * Asks the user to pick one filter from a list and writes the pick back into the caller's
 * FilterNameChoice. The pointer to that structure goes in as the dialog parameter, is stored in
 * DWLP_USER by onInit, and is fetched from there by the later handlers. List rows carry indexes
 * into its entries, which is how a selected row leads back to a name and description. The last
 * accepted name outlives the dialog in a static, tagged with its kind.
 */
#include "filters/ui/filter_name_dialog.h"

#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "filters/filter_run.h"
#include "resources/resource.h"

namespace {

constexpr DWORD kFilterNameHelpContext = 156;

// The last name chosen, while the same kind of choice is asked again.
struct RememberedChoice {
    std::string name;
    int kind = 0;
};

// The static lives as long as the program, so a name accepted in one dialog can be preselected in
// the next.
RememberedChoice& remembered() {
    static RememberedChoice choice;
    return choice;
}

// Null until onInit has stored the pointer, so it serves only code that runs after that.
FilterNameChoice* choiceOf(HWND dialog) {
    return reinterpret_cast<FilterNameChoice*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void showDescription(HWND dialog) {
    const FilterNameChoice& choice = *choiceOf(dialog);
    const LRESULT selected = SendDlgItemMessageA(dialog, IDC_FILTER_NAMES, LB_GETCURSEL, 0, 0);
    // The row number is not used as the index, because a sorted list box reorders its rows: with
    // entries "Zeta" and "Alpha", "Zeta" sits in row 1 but carries 0.
    const LRESULT index = selected == LB_ERR ? LB_ERR
                                             : SendDlgItemMessageA(dialog, IDC_FILTER_NAMES,
                                                                   LB_GETITEMDATA, selected, 0);
    // Without a selection the description is emptied instead of keeping the text of an earlier
    // row.
    const bool known = index != LB_ERR && static_cast<std::size_t>(index) < choice.entries.size();
    SetDlgItemTextA(dialog, IDC_FILTER_DESCRIPTION,
                    known ? choice.entries[static_cast<std::size_t>(index)].description.c_str()
                          : "");
}

// Selects the row whose whole text matches, ignoring case, and tells the caller whether there was
// one, so that onInit can try its candidates in turn. The start index of -1 searches the list from
// the top.
bool selectName(HWND dialog, const std::string& name) {
    if (name.empty())
        return false;
    const LRESULT found =
        SendDlgItemMessageA(dialog, IDC_FILTER_NAMES, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(name.c_str()));
    if (found == LB_ERR)
        return false;
    SendDlgItemMessageA(dialog, IDC_FILTER_NAMES, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    return true;
}

INT_PTR onInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    FilterNameChoice& choice = *reinterpret_cast<FilterNameChoice*>(lParam);
    centerWindow(dialog);
    SetWindowTextA(dialog, choice.caption.c_str());
    SetDlgItemTextA(dialog, IDC_FILTER_GAME_SYSTEM, choice.gameSystem.c_str());
    for (std::size_t i = 0; i < choice.entries.size(); ++i) {
        const LRESULT at =
            SendDlgItemMessageA(dialog, IDC_FILTER_NAMES, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(choice.entries[i].name.c_str()));
        // The index is attached to the row LB_ADDSTRING reports, which in a sorted list need not
        // be the last one.
        SendDlgItemMessageA(dialog, IDC_FILTER_NAMES, LB_SETITEMDATA, static_cast<WPARAM>(at),
                            static_cast<LPARAM>(i));
    }
    // A name remembered for another kind is dropped before the selection below could offer it.
    if (remembered().kind != choice.kind)
        remembered() = {};
    // The proposal (the filter for the chosen kind, or the sheet's own)
    // before the last one chosen for the same use.
    if (!selectName(dialog, choice.proposal) && !selectName(dialog, remembered().name))
        SendDlgItemMessageA(dialog, IDC_FILTER_NAMES, LB_SETCURSEL, 0, 0);
    ShowWindow(GetDlgItem(dialog, IDC_FILTER_BLANK_SHEET),
               choice.offerBlankSheet ? SW_SHOW : SW_HIDE);
    // Selecting a row by message sends no LBN_SELCHANGE, so the first description has to be shown
    // explicitly.
    showDescription(dialog);
    return TRUE;
}

void acceptChoice(HWND dialog) {
    FilterNameChoice& choice = *choiceOf(dialog);
    const LRESULT selected = SendDlgItemMessageA(dialog, IDC_FILTER_NAMES, LB_GETCURSEL, 0, 0);
    // With nothing selected, as in an empty list, OK does nothing and the dialog stays open.
    if (selected == LB_ERR)
        return;
    const LRESULT index =
        SendDlgItemMessageA(dialog, IDC_FILTER_NAMES, LB_GETITEMDATA, selected, 0);
    choice.chosen = choice.entries[static_cast<std::size_t>(index)].name;
    remembered() = {choice.chosen, choice.kind};
    // When the box is hidden its state is not read, and the flag stays cleared as it was before
    // the dialog opened.
    if (choice.offerBlankSheet) {
        choice.blankSheet = IsDlgButtonChecked(dialog, IDC_FILTER_BLANK_SHEET) == BST_CHECKED;
        setBlankCharsheetFlag(choice.blankSheet ? 1 : 0);
    }
    EndDialog(dialog, IDOK);
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDC_FILTER_NAMES:
        // Moving through the list only updates the description; a double click accepts the row
        // just as OK does.
        if (notification == LBN_SELCHANGE)
            showDescription(dialog);
        else if (notification == LBN_DBLCLK)
            acceptChoice(dialog);
        return TRUE;
    case IDOK:
        acceptChoice(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kFilterNameHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR runAskForFilterDialog(HWND owner, FilterNameChoice& choice) {
    // Cleared up front so that a blank-sheet request from an earlier run cannot carry over when
    // this dialog is cancelled or does not offer the box.
    setBlankCharsheetFlag(0);
    return runModalDialog(owner, "askForFilter", routedDlgProc<onInit, onCommand>,
                          reinterpret_cast<LPARAM>(&choice));
}
