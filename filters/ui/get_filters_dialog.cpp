/*
 * Lets the user set a sheet's print template and copy filter in two combo boxes. The caller's
 * CopyPrintFilters is reached through DWLP_USER: onInit fills the boxes from it, and only OK
 * writes the texts back, so Cancel leaves it unchanged.
 */
#include "filters/ui/get_filters_dialog.h"

#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "resources/resource.h"

namespace {

constexpr DWORD kGetFiltersHelpContext = 136;
// Counted without the terminating zero, for which comboText adds one byte. The same limit is set
// on the combo boxes, so typed names fit the buffer.
constexpr int kLongestName = 259;

CopyPrintFilters* filtersOf(HWND dialog) {
    return reinterpret_cast<CopyPrintFilters*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void fillCombo(HWND dialog, int id, const std::vector<std::string>& names,
               const std::string& current) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageA(combo, CB_LIMITTEXT, kLongestName, 0);
    for (const std::string& name : names)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // A current name is set as text and not looked up in the list, so a name whose file is no
    // longer listed still appears and survives OK. Only an empty one falls back to the first
    // entry.
    if (current.empty())
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
    else
        SetWindowTextA(combo, current.c_str());
}

std::string comboText(HWND dialog, int id) {
    char text[kLongestName + 1] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

INT_PTR onInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const CopyPrintFilters& filters = *reinterpret_cast<CopyPrintFilters*>(lParam);
    centerWindow(dialog);
    fillCombo(dialog, IDC_PRINT_TEMPLATE_NAME, filters.printTemplates, filters.printTemplate);
    fillCombo(dialog, IDC_COPY_FILTER_NAME, filters.copyFilters, filters.copyFilter);
    return TRUE;
}

INT_PTR onCommand(HWND dialog, int id, int) {
    switch (id) {
    case IDOK: {
        CopyPrintFilters& filters = *filtersOf(dialog);
        // The text is read instead of the selected row, because a typed name has no row.
        filters.printTemplate = comboText(dialog, IDC_PRINT_TEMPLATE_NAME);
        filters.copyFilter = comboText(dialog, IDC_COPY_FILTER_NAME);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kGetFiltersHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR runGetFiltersDialog(HWND owner, CopyPrintFilters& filters) {
    return runModalDialog(owner, "GetFiltersDlg", routedDlgProc<onInit, onCommand>,
                          reinterpret_cast<LPARAM>(&filters));
}
