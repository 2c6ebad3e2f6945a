/*
 * Shows the lines of one item's requirements in a list box, with the body of the selected line in
 * a field of its own, and reports whether the dialog ended with OK. The init handler computes the
 * lines into the RequirementsDialog passed through lParam, and the selection handler later finds
 * them by list index. The list box and the stored lines must therefore keep the same order and
 * count. Init and commands are handled here; all else goes to commonDlgProc.
 */
#include "items/ui/requirements_dialog.h"

#include "core/preferences.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "items/ui/list_box_fill.h"
#include "items/ui/list_summary_dialog.h"
#include "resources/resource.h"
#include "rules/requirement_lines.h"
#include "sheet/item_record.h"

#include <algorithm>

namespace {

constexpr DWORD kRequirementsHelpContext = 147;
constexpr int kRequirementsTabStop = 8; // dialog units

struct RequirementsDialog {
    CharacterSheet* sheet = nullptr;
    // Null disables the summary button.
    SheetListRecord* list = nullptr;
    ItemRecord* item = nullptr;
    const char* text = nullptr; // not owned; null: the item's own
    bool checkExclusion = false;
    RequirementLines lines;
};

RequirementsDialog& stateOf(HWND dialog) {
    return *reinterpret_cast<RequirementsDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void fillLines(HWND dialog, const RequirementLines& lines) {
    std::vector<std::string> texts;
    texts.reserve(lines.lines.size());
    for (const RequirementLine& line : lines.lines)
        texts.push_back(line.text);
    fillListBox(GetDlgItem(dialog, IDC_PREREQ_LIST), texts);
}

void showSelectedLine(HWND dialog) {
    const RequirementLines& lines = stateOf(dialog).lines;
    const LRESULT index = SendDlgItemMessageA(dialog, IDC_PREREQ_LIST, LB_GETCURSEL, 0, 0);
    // LB_ERR is -1, so the sign is checked before the cast. With 3 lines the indexes 0 to 2 are
    // valid; anything else clears the text field.
    const bool valid = index >= 0 && static_cast<std::size_t>(index) < lines.lines.size();
    const std::string body =
        valid ? requirementLineBody(lines.lines[static_cast<std::size_t>(index)].text) : "";
    SetDlgItemTextA(dialog, IDC_PREREQ_TEXT, body.c_str());
}

// A leading * marks a failing line; one of them is enough to show the legend.
bool anyFailing(const RequirementLines& lines) {
    return std::any_of(lines.lines.begin(), lines.lines.end(),
                       [](const RequirementLine& line) { return line.text.starts_with('*'); });
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    // Stored first, because showSelectedLine below reads the state through stateOf.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    RequirementsDialog& state = *reinterpret_cast<RequirementsDialog*>(lParam);
    // When the lines cannot be filled, the dialog ends during init without being shown, and the
    // caller gets false as after a cancel.
    if (!fillRequirementLines(state.sheet, state.list, *state.item, state.checkExclusion,
                              state.text, state.lines)) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    const std::string& name = textOrEmpty(state.item->name);
    SetDlgItemTextA(dialog, IDC_PREREQ_ITEM, name.c_str());
    // A single value makes the list box repeat the stop every 8 dialog units.
    const int tabStop = kRequirementsTabStop;
    SendDlgItemMessageA(dialog, IDC_PREREQ_LIST, LB_SETTABSTOPS, 1,
                        reinterpret_cast<LPARAM>(&tabStop));
    fillLines(dialog, state.lines);
    ShowWindow(GetDlgItem(dialog, IDC_PREREQ_LEGEND), anyFailing(state.lines) ? SW_SHOW : SW_HIDE);
    // OK depends on the preference alone, not on whether a line fails; with the preference on, the
    // dialog can only be cancelled.
    EnableWindow(GetDlgItem(dialog, IDOK), !preferences().disallowIfNotSatisfied);
    // Satisfying requirements is not available yet.
    EnableWindow(GetDlgItem(dialog, IDC_PREREQ_SATISFY), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_PREREQ_SATISFY_ALL), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_PREREQ_SUMMARY), state.list != nullptr);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the text field has to be filled by the call after
    // it.
    SendDlgItemMessageA(dialog, IDC_PREREQ_LIST, LB_SETCURSEL, 0, 0);
    showSelectedLine(dialog);
    centerWindow(dialog);
    return TRUE;
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDOK:
    case IDCANCEL:
        stateOf(dialog).lines = {};
        SendDlgItemMessageA(dialog, IDC_PREREQ_LIST, LB_RESETCONTENT, 0, 0);
        // The button's id is the dialog's result, which showItemRequirements compares with IDOK.
        EndDialog(dialog, id);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kRequirementsHelpContext);
        return TRUE;
    case IDC_PREREQ_SUMMARY:
        if (SheetListRecord* list = stateOf(dialog).list)
            showListSummary(dialog, *list);
        return TRUE;
    case IDC_PREREQ_LIST:
        if (notification == LBN_SELCHANGE)
            showSelectedLine(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK showPrereqDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog, lParam);
    case WM_COMMAND:
        // Commands not handled here go on to commonDlgProc like the other messages.
        if (onCommand(dialog, LOWORD(wParam), HIWORD(wParam)))
            return TRUE;
        break;
    default:
        break;
    }
    return commonDlgProc(dialog, message, wParam, lParam);
}

} // namespace

bool showItemRequirements(HWND owner, CharacterSheet* sheet, SheetListRecord* list,
                          ItemRecord& item, bool checkExclusion, const char* text) {
    // Lives on this stack while the modal dialog runs, which is what keeps the address in
    // DWLP_USER valid.
    RequirementsDialog state;
    state.sheet = sheet;
    state.list = list;
    state.item = &item;
    state.text = text;
    state.checkExclusion = checkExclusion;
    return runModalDialog(owner, "showPrereqDlg", showPrereqDlg,
                          reinterpret_cast<LPARAM>(&state)) == IDOK;
}
