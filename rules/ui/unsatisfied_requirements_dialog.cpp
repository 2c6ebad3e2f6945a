/*
 * Lists the requirements a character sheet does not meet and lets the user view, summarize or
 * satisfy them. The state lives on the stack of showUnsatisfiedRequirements() and reaches the
 * dialog through the init parameter, then through its DWLP_USER slot. Entries refer to lists and
 * items of the sheet, so after satisfying, the code collects them anew and refills the box. Other
 * code can cause the same refresh while the dialog is open, so no pointer to an entry may be used
 * after such a call.
 */
#include "rules/ui/unsatisfied_requirements_dialog.h"

#include "core/host.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "resources/resource.h"
#include "rules/requirement_satisfaction.h"
#include "rules/ui/list_box_fill.h"
#include "rules/ui/list_summary_dialog.h"
#include "rules/ui/requirements_dialog.h"
#include "rules/unsatisfied_requirements.h"
#include "sheet/sheet_list_record.h"

#include <vector>

namespace {

constexpr DWORD kCheckAllHelpContext = 119;

struct CheckAllDialog {
    CharacterSheet* sheet = nullptr;
    // In the order of the list box rows: row 2 is entries[2].
    std::vector<UnsatisfiedEntry> entries;
};

// The open dialog, so that satisfying elsewhere can refresh it; only one can
// be open.
HWND openDialog = nullptr;

// Valid only after onInitDialog has stored the pointer.
CheckAllDialog& stateOf(HWND dialog) {
    return *reinterpret_cast<CheckAllDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void fillEntries(HWND dialog, const std::vector<UnsatisfiedEntry>& entries) {
    std::vector<std::string> texts;
    texts.reserve(entries.size());
    for (const UnsatisfiedEntry& entry : entries)
        texts.push_back(unsatisfiedEntryText(entry));
    HWND box = GetDlgItem(dialog, IDC_CHECKALL_LIST);
    fillListBox(box, texts);
    SetDlgItemTextA(dialog, IDC_CHECKALL_COUNT, unsatisfiedCountText(entries.size()).c_str());
    // With nothing left to satisfy the dialog stays open, but only Cancel and Help remain of the
    // buttons handled here.
    const bool any = !entries.empty();
    EnableWindow(GetDlgItem(dialog, IDOK), any);
    EnableWindow(GetDlgItem(dialog, IDC_CHECKALL_SUMMARY), any);
    EnableWindow(GetDlgItem(dialog, IDC_CHECKALL_SATISFY), any);
    EnableWindow(GetDlgItem(dialog, IDC_CHECKALL_SATISFY_ALL), any);
    // Each refill selects the first entry again, so the buttons have something to act on.
    if (any)
        SendMessageA(box, LB_SETCURSEL, 0, 0);
}

// The selected entry; null without a selection.
const UnsatisfiedEntry* selectedEntry(HWND dialog) {
    const std::vector<UnsatisfiedEntry>& entries = stateOf(dialog).entries;
    const LRESULT index = SendDlgItemMessageA(dialog, IDC_CHECKALL_LIST, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives -1 without a selection; this is tested before the cast, which would turn
    // it into a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return nullptr;
    return &entries[static_cast<std::size_t>(index)];
}

// Changes the stored entries, so pointers from selectedEntry() must not be used afterwards.
void refreshEntries(HWND dialog) {
    CheckAllDialog& state = stateOf(dialog);
    collectUnsatisfiedRequirements(*state.sheet, state.entries);
    fillEntries(dialog, state.entries);
}

void showSelected(HWND dialog) {
    const UnsatisfiedEntry* entry = selectedEntry(dialog);
    if (entry == nullptr)
        return;
    // An entry without an item is a failed check of the whole list and has just a message to show.
    if (entry->item) {
        showItemRequirements(dialog, stateOf(dialog).sheet, entry->list, *entry->item, false,
                             nullptr);
        // Satisfying in there may have settled this and other entries.
        refreshEntries(dialog);
    } else
        showMessageCaption(dialog, entry->list->name.c_str(), kMessageOk, "%s",
                           entry->message.c_str());
}

// By value: satisfying may refresh the dialog and collect its entries anew.
void satisfyEntry(CharacterSheet& sheet, UnsatisfiedEntry entry) {
    // A failed list check has nothing to satisfy.
    if (entry.item)
        satisfyItemRequirements(sheet, entry.list, *entry.item, nullptr);
}

// Satisfying only adds items or raises them, so the entries' items stay
// valid until the list is collected again.
void satisfySelected(HWND dialog) {
    if (const UnsatisfiedEntry* entry = selectedEntry(dialog)) {
        satisfyEntry(*stateOf(dialog).sheet, *entry);
        refreshEntries(dialog);
    }
}

void satisfyAll(HWND dialog) {
    CheckAllDialog& state = stateOf(dialog);
    // A copy, because satisfying one entry may refresh the dialog and change state.entries in the
    // middle of the loop. Entries that an earlier one has settled are still passed on.
    const std::vector<UnsatisfiedEntry> entries = state.entries;
    for (const UnsatisfiedEntry& entry : entries)
        satisfyEntry(*state.sheet, entry);
    refreshEntries(dialog);
}

void summarizeSelected(HWND dialog) {
    const UnsatisfiedEntry* entry = selectedEntry(dialog);
    // A failed list check gets no summary.
    if (entry && entry->item)
        showListSummary(dialog, *entry->list);
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    // Stored first, since the other handlers reach the state through it.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    openDialog = dialog;
    fillEntries(dialog, reinterpret_cast<CheckAllDialog*>(lParam)->entries);
    centerWindow(dialog);
    return TRUE;
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    // OK shows the selected entry and keeps the dialog open; only Cancel closes it.
    case IDOK:
        showSelected(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kCheckAllHelpContext);
        return TRUE;
    case IDC_CHECKALL_SUMMARY:
        summarizeSelected(dialog);
        return TRUE;
    case IDC_CHECKALL_SATISFY:
        satisfySelected(dialog);
        return TRUE;
    case IDC_CHECKALL_SATISFY_ALL:
        satisfyAll(dialog);
        return TRUE;
    case IDC_CHECKALL_LIST:
        if (notification == LBN_DBLCLK)
            showSelected(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK checkAllPrereqDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        // Cleared so that a later refresh does not use a destroyed window. The message still goes
        // on to the common routing.
        if (openDialog == dialog)
            openDialog = nullptr;
        break;
    default:
        break;
    }
    return routedDlgProc<onInitDialog, onCommand>(dialog, message, wParam, lParam);
}

} // namespace

void showUnsatisfiedRequirements(HWND owner, CharacterSheet& sheet) {
    CheckAllDialog state;
    state.sheet = &sheet;
    showHourglass(true);
    // Collected before the dialog is created, so with nothing unsatisfied no window appears. The
    // state can be a local because the modal call returns only after the dialog has closed.
    const int collected = collectUnsatisfiedRequirements(sheet, state.entries);
    showHourglass(false);
    if (collected)
        runModalDialog(owner, "checkAllPrereqDlg", checkAllPrereqDlg,
                       reinterpret_cast<LPARAM>(&state));
}

// Does nothing while the dialog is closed, so callers need not check.
void refreshUnsatisfiedRequirements() {
    if (openDialog)
        refreshEntries(openDialog);
}
