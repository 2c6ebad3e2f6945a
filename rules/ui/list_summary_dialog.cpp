/*
 * Shows a modal summary of one list and lets the user switch to the other lists of its sheet. The
 * caller's list arrives as the dialog parameter and fills the combo box and the first summary.
 * Combo entries carry the address of their list as item data, so a new choice leads straight to
 * the record whose lines, count and title are shown. These addresses are not owned, so the lists
 * must stay alive while the dialog is open.
 */
#include "rules/ui/list_summary_dialog.h"

#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "itemtree/item_visitor.h"
#include "resources/resource.h"
#include "rules/list_summary.h"
#include "rules/ui/list_box_fill.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_list_record.h"

namespace {

constexpr DWORD kListSummaryHelpContext = 158;
constexpr int kSummaryTabStop = 16; // dialog units

void fillSummary(HWND dialog, SheetListRecord& list) {
    const ListSummary summary = summarizeList(list);
    fillListBox(GetDlgItem(dialog, IDC_SUMMARY_LIST), summary.lines);
    SetDlgItemTextA(dialog, IDC_SUMMARY_COUNT, summary.countText.c_str());
    SetWindowTextA(dialog, list.name.c_str());
}

void offerLists(HWND dialog, SheetListRecord& shown) {
    HWND combo = GetDlgItem(dialog, IDC_SUMMARY_LISTS);
    // Without a sheet there are no other lists to offer, so the shown one becomes the single
    // entry, at index 0.
    if (shown.sheet == nullptr) {
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.name.c_str()));
        SendMessageA(combo, CB_SETITEMDATA, 0, reinterpret_cast<LPARAM>(&shown));
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        return;
    }
    forEachSheetList(*shown.sheet, [&](SheetListRecord& list) {
        // The index is taken from the reply, since a sorted combo box may not put the new entry
        // last.
        const LRESULT index =
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list.name.c_str()));
        SendMessageA(combo, CB_SETITEMDATA, index, reinterpret_cast<LPARAM>(&list));
        if (&list == &shown)
            SendMessageA(combo, CB_SETCURSEL, index, 0);
    });
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    auto& list = *reinterpret_cast<SheetListRecord*>(lParam);
    const int tabStop = kSummaryTabStop;
    // A single tab stop is repeated across the line: 16, 32, 48 and so on.
    SendDlgItemMessageA(dialog, IDC_SUMMARY_LIST, LB_SETTABSTOPS, 1,
                        reinterpret_cast<LPARAM>(&tabStop));
    offerLists(dialog, list);
    fillSummary(dialog, list);
    centerWindow(dialog);
    return TRUE;
}

void onListChosen(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_SUMMARY_LISTS);
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // With nothing selected there is no item data to turn into a list.
    if (index == CB_ERR)
        return;
    fillSummary(dialog,
                *reinterpret_cast<SheetListRecord*>(SendMessageA(combo, CB_GETITEMDATA, index, 0)));
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDOK:
    case IDCANCEL:
        EndDialog(dialog, id);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kListSummaryHelpContext);
        return TRUE;
    case IDC_SUMMARY_LISTS:
        if (notification == CBN_SELCHANGE)
            onListChosen(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void showListSummary(HWND owner, SheetListRecord& list) {
    runModalDialog(owner, "listSummaryDlg", routedDlgProc<onInitDialog, onCommand>,
                   reinterpret_cast<LPARAM>(&list));
}
