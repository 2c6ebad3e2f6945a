/*
 * Shows an item's requirements line by line and, where allowed, satisfies the selected line or all
 * of them. The state lives on the stack of showItemRequirements; initialisation stores its address
 * in the dialog, and the handlers read it from there until the modal run ends. Satisfying acts on
 * the terms behind the lines, tests the lines again and then updates list, legend and buttons from
 * the new result. The caller gets true only for OK, which the preferences can keep disabled until
 * a new test finds nothing unsatisfied.
 */
#include "rules/ui/requirements_dialog.h"

#include "core/preferences.h"
#include "core/ui/dialog_layout.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "resources/resource.h"
#include "rules/requirement_lines.h"
#include "rules/requirement_satisfaction.h"
#include "rules/ui/list_box_fill.h"
#include "rules/ui/list_summary_dialog.h"
#include "rules/ui/unsatisfied_requirements_dialog.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <algorithm>
#include <memory>

namespace {

constexpr DWORD kRequirementsHelpContext = 147;
constexpr int kRequirementsTabStop = 8; // dialog units
// The list grows with the dialog; the legend and the full text below it
// move down and widen.
constexpr unsigned kRequirementsLayout[] = {
    IDC_PREREQ_LIST | kLayoutGrowWidth | kLayoutGrowHeight,
    IDC_PREREQ_LEGEND | kLayoutGrowWidth | kLayoutMoveDown,
    IDC_PREREQ_TEXT | kLayoutGrowWidth | kLayoutMoveDown,
    0,
};

// Sheet and list may be null: without a sheet nothing can be satisfied, and without a list there
// is no summary to open. The item must be set.
struct RequirementsDialog {
    CharacterSheet* sheet = nullptr;
    SheetListRecord* list = nullptr;
    ItemRecord* item = nullptr;
    const char* text = nullptr; // not owned; null: the item's own
    bool checkExclusion = false;
    bool satisfyAllowed = false;
    const SatisfyingItem* chain = nullptr; // the items being satisfied around the dialog
    RequirementLines lines;
    std::unique_ptr<DialogLayout> layout;
};

// Null until onInitDialog has stored the address, so code that can run earlier has to test it.
RequirementsDialog* stateIfSet(HWND dialog) {
    return reinterpret_cast<RequirementsDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// For use after onInitDialog has stored the state; there is no null test.
RequirementsDialog& stateOf(HWND dialog) {
    return *stateIfSet(dialog);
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
    // The list box answers -1 when nothing is selected. That or an index past the lines empties
    // the text field instead of reading outside the vector.
    const bool valid = index >= 0 && static_cast<std::size_t>(index) < lines.lines.size();
    const std::string body =
        valid ? requirementLineBody(lines.lines[static_cast<std::size_t>(index)].text) : "";
    SetDlgItemTextA(dialog, IDC_PREREQ_TEXT, body.c_str());
}

LRESULT selectedLine(HWND dialog) {
    return SendDlgItemMessageA(dialog, IDC_PREREQ_LIST, LB_GETCURSEL, 0, 0);
}

void enableSatisfy(HWND dialog) {
    const RequirementsDialog& state = stateOf(dialog);
    const LRESULT index = selectedLine(dialog);
    // The sign is tested before the cast, as -1 would turn into a huge index.
    EnableWindow(GetDlgItem(dialog, IDC_PREREQ_SATISFY),
                 state.satisfyAllowed && index >= 0 &&
                     canSatisfyLine(state.lines, static_cast<std::size_t>(index)));
}

bool anyFailing(const RequirementLines& lines) {
    // A leading "*" in a line's text marks it as failing, and the legend is shown only when at
    // least one line has it.
    return std::any_of(lines.lines.begin(), lines.lines.end(),
                       [](const RequirementLine& line) { return line.text.starts_with('*'); });
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    // Has to come first, because showSelectedLine and enableSatisfy below fetch the state from the
    // window.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    RequirementsDialog& state = *reinterpret_cast<RequirementsDialog*>(lParam);
    // When the lines cannot be filled, the dialog ends as cancelled and showItemRequirements
    // returns false.
    if (!fillRequirementLines(state.sheet, state.list, *state.item, state.checkExclusion,
                              state.text, state.lines)) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    const std::string& name = textOrEmpty(state.item->name);
    SetDlgItemTextA(dialog, IDC_PREREQ_ITEM, name.c_str());
    const int tabStop = kRequirementsTabStop;
    SendDlgItemMessageA(dialog, IDC_PREREQ_LIST, LB_SETTABSTOPS, 1,
                        reinterpret_cast<LPARAM>(&tabStop));
    fillLines(dialog, state.lines);
    ShowWindow(GetDlgItem(dialog, IDC_PREREQ_LEGEND), anyFailing(state.lines) ? SW_SHOW : SW_HIDE);
    // Goes by the preference alone at this point; showRetestedLines later takes the test result
    // into account too.
    EnableWindow(GetDlgItem(dialog, IDOK), !preferences().disallowIfNotSatisfied);
    EnableWindow(GetDlgItem(dialog, IDC_PREREQ_SATISFY_ALL),
                 state.satisfyAllowed && !state.lines.chain.empty());
    EnableWindow(GetDlgItem(dialog, IDC_PREREQ_SUMMARY), state.list != nullptr);
    // Selecting by message sends no LBN_SELCHANGE, so the text and the Satisfy button are updated
    // by hand, after the selection they both read.
    SendDlgItemMessageA(dialog, IDC_PREREQ_LIST, LB_SETCURSEL, 0, 0);
    showSelectedLine(dialog);
    enableSatisfy(dialog);
    state.layout = std::make_unique<DialogLayout>(dialog, kRequirementsLayout);
    centerWindow(dialog);
    return TRUE;
}

// Tests the chain again after satisfying and shows the lines anew, the given
// line selected.
void showRetestedLines(HWND dialog, std::size_t select, bool anyUnsatisfied) {
    // The callers have already tested state.lines again. Refilling the list box drops its
    // selection, so the line is selected anew before the text and the button are updated from it.
    RequirementsDialog& state = stateOf(dialog);
    fillLines(dialog, state.lines);
    ShowWindow(GetDlgItem(dialog, IDC_PREREQ_LEGEND), anyFailing(state.lines) ? SW_SHOW : SW_HIDE);
    SendDlgItemMessageA(dialog, IDC_PREREQ_LIST, LB_SETCURSEL, select, 0);
    showSelectedLine(dialog);
    enableSatisfy(dialog);
    EnableWindow(GetDlgItem(dialog, IDC_PREREQ_SATISFY_ALL),
                 state.satisfyAllowed && anyUnsatisfied);
    // Disabled only when both hold: with the preference off, OK stays available even while lines
    // are unsatisfied.
    EnableWindow(GetDlgItem(dialog, IDOK),
                 !(preferences().disallowIfNotSatisfied && anyUnsatisfied));
}

// Links this item in front of the chain the dialog was opened with, so satisfyTerm receives this
// item and those around it.
SatisfyingItem satisfyingSelf(const RequirementsDialog& state) {
    return {state.chain, textOrEmpty(state.item->name), state.list ? state.list->name : ""};
}

void satisfySelectedLine(HWND dialog) {
    RequirementsDialog& state = stateOf(dialog);
    const LRESULT index = selectedLine(dialog);
    // The button's state is not enough of a guard, since a double click on a line also leads here.
    if (!state.satisfyAllowed || index < 0 ||
        !canSatisfyLine(state.lines, static_cast<std::size_t>(index)))
        return;
    const SatisfyingItem self = satisfyingSelf(state);
    // Relies on the canSatisfyLine test above, as the line's term is followed without a null test
    // of its own.
    RequirementTerm& term = *state.lines.lines[static_cast<std::size_t>(index)].term;
    // When the term was not satisfied, the lines and buttons stay as they are.
    if (!satisfyTerm(*state.sheet, state.list, *state.item, term, &self))
        return;
    refreshUnsatisfiedRequirements();
    // Must run before nextLineToSatisfy, which would otherwise judge by the old results.
    retestRequirementLines(state.sheet, state.list, *state.item, state.lines);
    const std::optional<std::size_t> next = nextLineToSatisfy(state.lines);
    showRetestedLines(dialog, next.value_or(static_cast<std::size_t>(index)), next.has_value());
}

void satisfyAllLines(HWND dialog) {
    RequirementsDialog& state = stateOf(dialog);
    if (!state.satisfyAllowed)
        return;
    const SatisfyingItem self = satisfyingSelf(state);
    satisfyTerms(state.lines.chain, [&](RequirementTerm& term) {
        return satisfyTerm(*state.sheet, state.list, *state.item, term, &self);
    });
    refreshUnsatisfiedRequirements();
    const int unsatisfied =
        retestRequirementLines(state.sheet, state.list, *state.item, state.lines);
    // The selection is read before the list box is refilled. With none, -1 becomes 0 and the first
    // line is selected; 3 stays 3.
    showRetestedLines(dialog, static_cast<std::size_t>(std::max<LRESULT>(selectedLine(dialog), 0)),
                      unsatisfied > 0);
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDOK:
    case IDCANCEL:
        stateOf(dialog).lines = {};
        SendDlgItemMessageA(dialog, IDC_PREREQ_LIST, LB_RESETCONTENT, 0, 0);
        EndDialog(dialog, id);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kRequirementsHelpContext);
        return TRUE;
    case IDC_PREREQ_SUMMARY:
        if (SheetListRecord* list = stateOf(dialog).list)
            showListSummary(dialog, *list);
        return TRUE;
    case IDC_PREREQ_SATISFY:
        satisfySelectedLine(dialog);
        return TRUE;
    case IDC_PREREQ_SATISFY_ALL:
        satisfyAllLines(dialog);
        return TRUE;
    case IDC_PREREQ_LIST:
        if (notification == LBN_SELCHANGE) {
            showSelectedLine(dialog);
            enableSatisfy(dialog);
        } else if (notification == LBN_DBLCLK) {
            satisfySelectedLine(dialog);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK showPrereqDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
    case WM_GETMINMAXINFO:
        // Windows can send these messages before WM_INITDIALOG, when there is no state yet, and
        // the layout is made only near the end of initialisation. In both cases the message just
        // goes on to the routed procedure.
        if (RequirementsDialog* state = stateIfSet(dialog); state && state->layout)
            state->layout->handleMessage(dialog, message, wParam, lParam);
        break;
    default:
        break;
    }
    return routedDlgProc<onInitDialog, onCommand>(dialog, message, wParam, lParam);
}

} // namespace

bool showItemRequirements(HWND owner, CharacterSheet* sheet, SheetListRecord* list,
                          ItemRecord& item, bool checkExclusion, const char* text,
                          const SatisfyingItem* chain) {
    // Can live on the stack because the modal run returns only after the dialog has closed.
    RequirementsDialog state;
    state.sheet = sheet;
    state.list = list;
    state.item = &item;
    state.text = text;
    state.checkExclusion = checkExclusion;
    state.chain = chain;
    // A text shown instead of the item's own is only to be read.
    state.satisfyAllowed = sheet != nullptr && text == nullptr && !item.hasFlag2(kItem2DisallowSat);
    return runModalDialog(owner, "showPrereqDlg", showPrereqDlg,
                          reinterpret_cast<LPARAM>(&state)) == IDOK;
}
