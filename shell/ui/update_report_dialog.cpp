/*
 * Shows a modal list with one line of text for each sheet and a summary of them all. The caller's
 * vector travels by address through the dialog's init parameter and is read only during
 * initialisation.
 */
#include "shell/ui/update_report_dialog.h"

#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "resources/group_work_ids.h"

#include <algorithm>
#include <string>

namespace {

INT_PTR onInit(HWND dialog, LPARAM parameter) {
    const auto& lines = *reinterpret_cast<const std::vector<SheetUpdateReportLine>*>(parameter);
    centerWindow(dialog);
    SetDlgItemTextA(dialog, IDC_UPDATE_REPORT_SUMMARY, summarizeSheetUpdates(lines).c_str());
    HWND list = GetDlgItem(dialog, IDC_UPDATE_REPORT_LINES);
    int widest = 0;
    HDC context = GetDC(list);
    // Widths must be measured in the list's own font, not the context's default one; the previous
    // font is selected back before the context is released.
    const HGDIOBJ font =
        SelectObject(context, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
    for (const SheetUpdateReportLine& line : lines) {
        const std::string text = describeSheetUpdate(line);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SIZE size{};
        GetTextExtentPoint32A(context, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    SelectObject(context, font);
    ReleaseDC(list, context);
    // Paths written elsewhere are long: the list scrolls sideways to them.
    SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 8), 0);
    return TRUE;
}

// Either id closes the dialog and becomes its result, which showSheetUpdateReport does not look
// at.
INT_PTR onCommand(HWND dialog, int id, int) {
    if (id != IDOK && id != IDCANCEL)
        return FALSE;
    EndDialog(dialog, id);
    return TRUE;
}

} // namespace

void showSheetUpdateReport(HWND owner, const std::vector<SheetUpdateReportLine>& lines) {
    runModalDialog(owner, "UpdateReport", routedDlgProc<onInit, onCommand>,
                   reinterpret_cast<LPARAM>(&lines));
}
