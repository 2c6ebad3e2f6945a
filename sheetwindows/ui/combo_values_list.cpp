/*
 * Manages a list box of value and label pairs inside a larger property dialog. The tab-separated
 * line texts are the working data: fillComboValueList loads them, the commands change them in
 * place, and comboValueListLines reads them back. The entry editor receives the owning dialog's
 * handle and works on whichever line is selected there, so the selection is the link between the
 * two dialogs and must be set before the editor runs.
 */
#include "sheetwindows/ui/combo_values_list.h"

#include "core/host.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/list_box.h"
#include "core/ui/modal_dialog.h"
#include "expr/arrays_functions.h"
#include "resources/resource.h"
#include "sheet/combo_entries.h"
#include "sheet/dialog_records.h"

#include <algorithm>

namespace {

constexpr DWORD kEntryHelpContext = 157;
constexpr int kMaxEntryLine = 287;

HWND valuesList(HWND dialog) {
    return GetDlgItem(dialog, IDC_ITEMDLG_VALUES);
}

int selectedLine(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
}

// The line at its place or, past the end, the last one.
void selectNear(HWND list, int index) {
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    if (count > 0)
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(std::min(index, count - 1)), 0);
}

// An empty list cannot be accepted. This must run after each command that changes the number of
// lines.
void updateOk(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDOK), SendMessageA(valuesList(dialog), LB_GETCOUNT, 0, 0) > 0);
}

void updateEntryOk(HWND editor) {
    EnableWindow(GetDlgItem(editor, IDOK),
                 GetWindowTextLengthA(GetDlgItem(editor, IDC_COMBOENTRY_LABEL)) > 0 &&
                     GetWindowTextLengthA(GetDlgItem(editor, IDC_COMBOENTRY_VALUE)) > 0);
}

// The selected line of the owner's values list is the one edited; without
// one, the new line goes to the top.
INT_PTR CALLBACK editComboBoxEntryDlg(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(editor, DWLP_USER, lParam);
        HWND list = valuesList(reinterpret_cast<HWND>(lParam));
        if (const int selected = selectedLine(list); selected >= 0) {
            // Splits at the first tab: "5\tFive" gives value "5" and label "Five". A line without
            // a tab is all value, because substr up to npos takes the whole text, and the label
            // field is left alone.
            const std::string line = listBoxLineText(list, selected);
            const std::size_t tab = line.find('\t');
            SetDlgItemTextA(editor, IDC_COMBOENTRY_VALUE, line.substr(0, tab).c_str());
            if (tab != std::string::npos)
                SetDlgItemTextA(editor, IDC_COMBOENTRY_LABEL, line.substr(tab + 1).c_str());
        }
        // Sets the starting state of OK. The placeholder line of a new entry is a lone tab, so
        // both fields are empty and OK starts disabled.
        updateEntryOk(editor);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return commonDlgProc(editor, message, wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_COMBOENTRY_LABEL:
    case IDC_COMBOENTRY_VALUE:
        if (HIWORD(wParam) == EN_CHANGE)
            updateEntryOk(editor);
        return TRUE;
    case IDOK: {
        const std::string value = dialogItemText(editor, IDC_COMBOENTRY_VALUE);
        // A refused value leaves the editor open with the fields as typed.
        if (!isConstantText(value)) {
            showMessage("Value is not valid constant.");
            return TRUE;
        }
        std::string line = value + "\t" + dialogItemText(editor, IDC_COMBOENTRY_LABEL);
        // The limit covers value, tab and label together, and the cut falls at the end. A value of
        // 5 characters leaves 287 - 5 - 1 = 281 for the label.
        line.resize(std::min<std::size_t>(line.size(), kMaxEntryLine));
        HWND list = valuesList(reinterpret_cast<HWND>(GetWindowLongPtrA(editor, DWLP_USER)));
        int at = selectedLine(list);
        // Deleting and inserting at the same index replaces the text without moving the entry. The
        // selection is set again afterwards because it was lost with the old line.
        if (at >= 0)
            SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
        else
            at = 0;
        SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(at),
                     reinterpret_cast<LPARAM>(line.c_str()));
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        EndDialog(editor, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(editor, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kEntryHelpContext);
        return TRUE;
    default:
        return commonDlgProc(editor, message, wParam, lParam);
    }
}

bool runEntryEditor(HWND dialog) {
    return runModalDialog(dialog, "comboBoxEntryDlg", editComboBoxEntryDlg,
                          reinterpret_cast<LPARAM>(dialog)) == IDOK;
}

void newLine(HWND dialog) {
    HWND list = valuesList(dialog);
    const int at = selectedLine(list) + 1;
    SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>("\t"));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    if (!runEntryEditor(dialog)) {
        SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
        selectNear(list, at);
    }
}

void deleteLine(HWND dialog) {
    HWND list = valuesList(dialog);
    const int at = selectedLine(list);
    if (at < 0)
        return;
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    selectNear(list, at);
}

} // namespace

bool fillComboValueList(HWND dialog, const DialogItem& item) {
    HWND list = valuesList(dialog);
    // Tab stops at 28 and 56 dialog units.
    const INT stops[] = {28, 56};
    SendMessageA(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
    // No result means that the definition could not be split into lines. The return comes before
    // any line is added.
    const auto lines = comboValueLines(textOrEmpty(item.comboEntries));
    if (!lines)
        return false;
    for (const std::string& line : *lines)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    return true;
}

std::vector<std::string> comboValueListLines(HWND dialog) {
    HWND list = valuesList(dialog);
    std::vector<std::string> lines;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        lines.push_back(listBoxLineText(list, i));
    return lines;
}

// Editing requires a selection, because without one the editor would insert a new line instead of
// replacing one. Edit and double click skip updateOk, as replacing a line leaves the count
// unchanged.
bool comboValueCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDC_ITEMDLG_VALUES:
        if (notification == LBN_DBLCLK && selectedLine(valuesList(dialog)) >= 0)
            runEntryEditor(dialog);
        return true;
    case IDC_ITEMDLG_NEW_VALUE:
        newLine(dialog);
        updateOk(dialog);
        return true;
    case IDC_ITEMDLG_EDIT_VALUE:
        if (selectedLine(valuesList(dialog)) >= 0)
            runEntryEditor(dialog);
        return true;
    case IDC_ITEMDLG_DELETE_VALUE:
        deleteLine(dialog);
        updateOk(dialog);
        return true;
    default:
        return false;
    }
}
