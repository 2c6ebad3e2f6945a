/*
 * Runs a modal dialog in which the user marks candidates of a request. onInitDialog clamps the
 * allowed counts, chooses between single and multiple selection and fills the list. Each line
 * carries its candidate's index as item data, and later steps read that index instead of the line
 * number. Selection changes lead to showCounts, which updates the OK button, while OK leads to
 * takeChoice, which writes the marks into the request and ends the dialog. The request stays
 * unchanged on cancel.
 */
#include "items/ui/choose_items_dialog.h"

#include "core/host.h"
#include "core/ui/dialog_layout.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "resources/resource.h"

#include <memory>
#include <vector>

namespace {

constexpr DWORD kChooseItemsHelpContext = 198;

// The list stretches with the dialog; the rest follows its edges.
constexpr unsigned kChooseItemsLayout[] = {
    IDC_AUTO_LIST | kLayoutGrowWidth | kLayoutGrowHeight,
    IDC_AUTO_PROMPT | kLayoutGrowWidth,
    IDC_AUTO_COUNTS | kLayoutMoveDown | kLayoutGrowWidth,
    IDOK | kLayoutMoveRight,
    IDCANCEL | kLayoutMoveRight,
    IDC_HELP_BUTTON | kLayoutMoveRight,
    0,
};

// The request belongs to the caller. Minimum and maximum are copies that onInitDialog clamps to
// the number of candidates, so the request keeps its own values.
struct ChooseItemsDialog {
    ChooseItemsRequest* request = nullptr;
    int minimum = 0;
    int maximum = 0;
    bool single = false;
    std::unique_ptr<DialogLayout> layout;
};

ChooseItemsDialog& stateOf(HWND dialog) {
    return *reinterpret_cast<ChooseItemsDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

HWND listOf(HWND dialog) {
    return GetDlgItem(dialog, IDC_AUTO_LIST);
}

// A single choice takes a list box of one selection in place of the
// multiple-selection one of the template.
void makeSingleSelection(HWND dialog) {
    HWND multiple = listOf(dialog);
    // Place, styles and font have to be read while the old list box still exists.
    const RECT place = getWindowRectInParent(multiple);
    // A list box does not change its selection mode after creation, so the flags are removed from
    // the style and a new window is created with it.
    const LONG style = GetWindowLongA(multiple, GWL_STYLE) & ~(LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
    const LONG extended = GetWindowLongA(multiple, GWL_EXSTYLE);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageA(multiple, WM_GETFONT, 0, 0));
    DestroyWindow(multiple);
    // For a child window the menu argument is the control id; reusing the old one lets listOf and
    // onCommand work with the new list box unchanged.
    HWND single = CreateWindowExA(
        extended, "listbox", "", style | WS_VSCROLL, place.left, place.top,
        place.right - place.left, place.bottom - place.top, dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_AUTO_LIST)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE)), nullptr);
    SendMessageA(single, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ShowWindow(GetDlgItem(dialog, IDC_AUTO_COUNTS), SW_HIDE);
    EnableWindow(GetDlgItem(dialog, IDC_AUTO_COUNTS), FALSE);
}

void fillCandidates(HWND dialog, const ChooseItemsRequest& request) {
    HWND list = listOf(dialog);
    // Names and costs run in parallel: costs needs an entry for every name, even when the cost is
    // not shown.
    for (std::size_t i = 0; i < request.names.size(); ++i) {
        const std::string line =
            chooseItemsLine(request.names[i], request.showCost, request.costs[i]);
        const LRESULT at =
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        SendMessageA(list, LB_SETITEMDATA, at, static_cast<LPARAM>(i));
    }
}

// The candidates of the selected lines; empty after a message when the list
// box cannot tell.
bool selectedCandidates(HWND dialog, std::vector<std::size_t>& candidates) {
    HWND list = listOf(dialog);
    // LB_GETSELCOUNT gives LB_ERR for a single-selection list box, so callers must test
    // state.single first and use LB_GETCURSEL there.
    const LRESULT count = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    if (count == LB_ERR) {
        showMessage("Unable to obtain selection count.");
        return false;
    }
    std::vector<int> lines(static_cast<std::size_t>(count));
    if (count > 0 && SendMessageA(list, LB_GETSELITEMS, count,
                                  reinterpret_cast<LPARAM>(lines.data())) != count) {
        showMessage("Unable to obtain selected items.");
        return false;
    }
    // Lines are turned into candidate indexes here, so callers can index names and costs directly.
    for (int line : lines)
        candidates.push_back(static_cast<std::size_t>(SendMessageA(list, LB_GETITEMDATA, line, 0)));
    return true;
}

void showCounts(HWND dialog) {
    ChooseItemsDialog& state = stateOf(dialog);
    if (state.single) {
        // With a single choice there is no count to show; OK is enabled just while a line is
        // selected.
        EnableWindow(GetDlgItem(dialog, IDOK),
                     SendMessageA(listOf(dialog), LB_GETCURSEL, 0, 0) != LB_ERR);
        return;
    }
    std::vector<std::size_t> chosen;
    if (!selectedCandidates(dialog, chosen))
        return;
    // Summed afresh from the selected lines on every change: costs of 2.5 and 4 give 6.5, and an
    // empty selection gives 0.
    double cost = 0.0;
    for (std::size_t candidate : chosen)
        cost += state.request->costs[candidate];
    const int selected = static_cast<int>(chosen.size());
    const std::string counts = chooseItemsCounts(
        selected, static_cast<int>(state.request->names.size()), state.request->showCost, cost);
    SetDlgItemTextA(dialog, IDC_AUTO_COUNTS, counts.c_str());
    EnableWindow(GetDlgItem(dialog, IDOK),
                 chooseItemsSelectionAcceptable(state.minimum, state.maximum, selected));
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    ChooseItemsDialog& state = *reinterpret_cast<ChooseItemsDialog*>(lParam);
    const ChooseItemsRequest& request = *state.request;
    centerWindow(dialog);
    SetWindowTextA(dialog, request.title.c_str());
    state.minimum = request.minimum;
    state.maximum = request.maximum;
    // Has to run before the calls below, since selection mode, prompt and OK button all depend on
    // the clamped pair.
    clampChooseCounts(static_cast<int>(request.names.size()), state.minimum, state.maximum);
    state.single = chooseItemsSingleSelection(state.minimum, state.maximum);
    SetDlgItemTextA(dialog, IDC_AUTO_PROMPT,
                    chooseItemsPrompt(state.minimum, state.maximum).c_str());
    EnableWindow(GetDlgItem(dialog, IDOK), chooseItemsOkAtStart(state.minimum, state.maximum));
    if (state.single)
        makeSingleSelection(dialog);
    // Built after makeSingleSelection, so that the layout starts with the list box that stays and
    // not with one about to be destroyed.
    state.layout = std::make_unique<DialogLayout>(dialog, kChooseItemsLayout);
    fillCandidates(dialog, request);
    // Nothing is selected yet, so the cost is left out of the call and a fixed zero total is
    // appended when costs are shown.
    std::string counts = chooseItemsCounts(0, static_cast<int>(request.names.size()), false, 0.0);
    if (request.showCost)
        counts += " Total Cost: 0.";
    SetDlgItemTextA(dialog, IDC_AUTO_COUNTS, counts.c_str());
    SetFocus(listOf(dialog));
    // FALSE tells the dialog manager that the focus has been set; TRUE would move it away from the
    // list.
    return FALSE;
}

void takeChoice(HWND dialog) {
    ChooseItemsDialog& state = stateOf(dialog);
    std::vector<std::size_t> chosen;
    if (state.single) {
        const LRESULT line = SendMessageA(listOf(dialog), LB_GETCURSEL, 0, 0);
        // Without a selected line the dialog stays open and the request is not touched.
        if (line == LB_ERR)
            return;
        chosen.push_back(
            static_cast<std::size_t>(SendMessageA(listOf(dialog), LB_GETITEMDATA, line, 0)));
    } else if (!selectedCandidates(dialog, chosen)) {
        return;
    }
    // Resets marks from before and gives one flag per name: with four names and candidates 0 and 2
    // chosen, the result is true, false, true, false.
    state.request->chosen.assign(state.request->names.size(), false);
    for (std::size_t candidate : chosen)
        state.request->chosen[candidate] = true;
    EndDialog(dialog, kQuestionOk);
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDOK:
        takeChoice(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, kQuestionCancel);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kChooseItemsHelpContext);
        return TRUE;
    case IDC_AUTO_LIST:
        // A double click answers only a single choice; with multiple selection the user has to
        // press OK.
        if (notification == LBN_DBLCLK && stateOf(dialog).single)
            takeChoice(dialog);
        else if (notification == LBN_SELCHANGE || notification == LBN_SELCANCEL)
            showCounts(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK chooseItemsDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
    case WM_GETMINMAXINFO:
        // Size messages can come before WM_INITDIALOG has stored the state or built the layout, so
        // both are tested. A message the layout does not handle goes on to routedDlgProc.
        if (ChooseItemsDialog* state =
                reinterpret_cast<ChooseItemsDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
            state && state->layout && state->layout->handleMessage(dialog, message, wParam, lParam))
            return TRUE;
        break;
    default:
        break;
    }
    return routedDlgProc<onInitDialog, onCommand>(dialog, message, wParam, lParam);
}

} // namespace

int runChooseItemsDialog(HWND owner, ChooseItemsRequest& request) {
    ChooseItemsDialog state;
    state.request = &request;
    const INT_PTR result =
        runModalDialog(owner, "ChooseItems", chooseItemsDlg, reinterpret_cast<LPARAM>(&state));
    // Whatever is not OK, including a dialog that could not be created, becomes cancel, so callers
    // see just two values.
    return result == kQuestionOk ? kQuestionOk : kQuestionCancel;
}
