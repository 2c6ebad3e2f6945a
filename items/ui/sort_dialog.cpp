/*
 * Lets the user edit the stored sort settings and applies them to the list. The caller's
 * SortSettings travels as the lParam of WM_INITDIALOG into DWLP_USER; it is filled from storage
 * when the dialog opens and from the controls on OK, then stored before the dialog ends. Cancel
 * writes nothing back.
 */
#include "items/ui/sort_dialog.h"

#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "itemtree/item_list_box.h"
#include "resources/resource.h"

namespace {

constexpr DWORD kSortHelpContext = 148;
// showSettings and takeSettings use the sort key directly as a control id, so the two sets of
// numbers must agree.
static_assert(IDC_SORT_NAME == kSortByName && IDC_SORT_CATEGORY == kSortByCategory,
              "the type radios' ids are the sort keys");

SortSettings* settingsOf(HWND dialog) {
    return reinterpret_cast<SortSettings*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void showSettings(HWND dialog, const SortSettings& settings) {
    CheckRadioButton(dialog, IDC_SORT_NAME, IDC_SORT_CATEGORY, settings.type);
    // The position is an offset from the first radio button's id: 0 checks IDC_SORT_INTERSPERSE
    // itself, 1 the id after it. takeSettings subtracts the same base.
    CheckRadioButton(dialog, IDC_SORT_INTERSPERSE, IDC_SORT_END,
                     IDC_SORT_INTERSPERSE + settings.sublistPosition);
    CheckDlgButton(dialog, IDC_SORT_REVERSE, settings.reverse ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_SORT_RECURSIVE, settings.recursive ? BST_CHECKED : BST_UNCHECKED);
}

bool checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Both loops rely on the ids of a group being consecutive. If no button of a group is checked, its
// setting keeps its former value.
void takeSettings(HWND dialog, SortSettings& settings) {
    for (int id = IDC_SORT_NAME; id <= IDC_SORT_CATEGORY; ++id) {
        if (checked(dialog, id))
            settings.type = id;
    }
    for (int id = IDC_SORT_INTERSPERSE; id <= IDC_SORT_END; ++id) {
        if (checked(dialog, id))
            settings.sublistPosition = id - IDC_SORT_INTERSPERSE;
    }
    settings.reverse = checked(dialog, IDC_SORT_REVERSE);
    settings.recursive = checked(dialog, IDC_SORT_RECURSIVE);
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    // Must be set before OK can arrive, since settingsOf reads the pointer back from here.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    auto* settings = reinterpret_cast<SortSettings*>(lParam);
    *settings = readSortSettings();
    showSettings(dialog, *settings);
    centerWindow(dialog);
    return TRUE;
}

INT_PTR onCommand(HWND dialog, int id) {
    switch (id) {
    case IDOK: {
        SortSettings* settings = settingsOf(dialog);
        takeSettings(dialog, *settings);
        writeSortSettings(*settings);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kSortHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK sortDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog, lParam);
    case WM_COMMAND:
        if (onCommand(dialog, LOWORD(wParam)))
            return TRUE;
        break;
    default:
        break;
    }
    return commonDlgProc(dialog, message, wParam, lParam);
}

// Any result other than IDOK counts as 0.
int runSortDialog(HWND owner, SortSettings& settings) {
    return runModalDialog(owner, "sortDlg", sortDlg, reinterpret_cast<LPARAM>(&settings)) == IDOK
               ? 1
               : 0;
}

void sortListCommand(CharacterSheet& sheet, ItemListBox& listBox, HWND owner) {
    if (listBox.currentLine() < 0)
        return;
    // Needs no values here, because the dialog loads the stored ones as it opens.
    SortSettings settings;
    if (runSortDialog(owner, settings))
        sortListAtCurrentLine(sheet, listBox, settings);
}
