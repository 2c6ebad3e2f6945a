#include "items/ui/item_entry_sublist_dialog.h"

#include "core/ui/arrow_buttons.h"
#include "core/ui/dialog_layout.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "items/item_entry_backup.h"
#include "items/ui/item_entry_context.h"
#include "items/ui/item_entry_controls.h"
#include "itemtree/item_list_box.h"
#include "sheet/item_record.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_checks.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_values.h"
#include "valuation/list_totals.h"

#include <memory>
#include <string>

namespace {

constexpr std::size_t kMaxSublistNameLength = 256;
constexpr DWORD kSublistHelpContext = 114;

struct SublistEntryState {
    explicit SublistEntryState(ItemEditContext& context)
        : context(context), sublist(*context.item) {}

    ItemEditContext& context;
    ItemRecord& sublist;
    std::unique_ptr<ItemRecord> backup;
    std::unique_ptr<DialogLayout> layout;
};

SublistEntryState& stateOf(HWND dialog) {
    return *reinterpret_cast<SublistEntryState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

bool typesCost(const ItemRecord& sublist) {
    return sublist.hasFlag(kItemSetListCost);
}

void checkBox(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void showCostAndTotal(HWND dialog, const ItemRecord& sublist) {
    showNumber(dialog, IDC_ENTRY_COST, sublist.cost);
    showNumber(dialog, IDC_ENTRY_TOTAL, sublist.totalCost);
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    SublistEntryState& state = *reinterpret_cast<SublistEntryState*>(lParam);
    ItemRecord& sublist = state.sublist;
    state.context.modified = false;
    state.context.dialog = dialog;
    state.backup = backUpEntryRecord(sublist);
    if (!state.backup) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    const std::string name = textOrEmpty(sublist.name);
    SetWindowTextA(dialog, name.c_str());
    SendDlgItemMessageA(dialog, IDC_ENTRY_NAME, EM_LIMITTEXT, kMaxSublistNameLength, 0);
    SetDlgItemTextA(dialog, IDC_ENTRY_NAME, name.c_str());
    showCostAndTotal(dialog, sublist);
    attachEntryOptionList(dialog, sublist);
    checkBox(dialog, IDC_ENTRY_EXCLUDE, sublist.hasFlag(kItemExcluded));
    checkBox(dialog, IDC_ENTRY_INHERIT_OPTIONS, sublist.hasFlag(kItemInheritOpts));
    checkBox(dialog, IDC_ENTRY_OPEN_LIST, sublist.hasFlag(kItemOpen));
    // The sublist's notes have no dialog yet, and without a list box there
    // is no line to open.
    EnableWindow(GetDlgItem(dialog, IDC_ENTRY_NOTES), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_ENTRY_OPEN_LIST), state.context.listBox ? TRUE : FALSE);
    state.layout = std::make_unique<DialogLayout>(dialog, kOptionPartLayout);
    if (state.context.centre)
        centerWindow(dialog);
    if (!typesCost(sublist))
        return TRUE;
    HWND cost = GetDlgItem(dialog, IDC_ENTRY_COST);
    createArrowButtons(dialog, IDC_ENTRY_UP, IDC_ENTRY_DOWN, cost, false);
    subclassLevelEdit(cost);
    selectFieldText(dialog, IDC_ENTRY_COST);
    return FALSE;
}

// The typed cost of a "setlistcost" sublist; a refused text is replaced by
// the cost in force.
bool takeCost(HWND dialog, SublistEntryState& state) {
    std::string text = dialogItemText(dialog, IDC_ENTRY_COST);
    ItemEditContext& context = state.context;
    const bool taken = setItemCostFromText(*context.sheet, context.list, state.sublist, text) != 0;
    SetDlgItemTextA(dialog, IDC_ENTRY_COST, text.c_str());
    showNumber(dialog, IDC_ENTRY_TOTAL, state.sublist.totalCost);
    return taken;
}

void onOk(HWND dialog, SublistEntryState& state) {
    if (typesCost(state.sublist) && !takeCost(dialog, state))
        return;
    const std::string name = dialogItemText(dialog, IDC_ENTRY_NAME);
    state.context.modified |= name != textOrEmpty(state.sublist.name);
    state.sublist.name = name;
    state.backup.reset();
    EndDialog(dialog, IDOK);
}

void onCancel(HWND dialog, SublistEntryState& state) {
    if (state.backup)
        cancelItemEntry(*state.context.sheet, state.context.list, state.sublist, *state.backup,
                        state.context.modified);
    EndDialog(dialog, IDCANCEL);
}

void onOpenList(SublistEntryState& state) {
    ItemEditContext& context = state.context;
    if (context.listBox && context.line >= 0)
        toggleSublistOpen(*context.listBox, context.line, state.sublist, {}, {});
}

void onInheritOptions(HWND dialog, SublistEntryState& state) {
    ItemRecord& sublist = state.sublist;
    state.context.modified = true;
    if (IsDlgButtonChecked(dialog, IDC_ENTRY_INHERIT_OPTIONS) == BST_CHECKED)
        sublist.flags |= kItemInheritOpts;
    else
        sublist.flags &= ~kItemInheritOpts;
    computeItemModifiers(sublist);
    if (!sublist.hasFlag(kItemInheritOpts))
        recalculateSublistCosts(sublist);
    computeTotalCost(sublist);
    updateListTotals(sublist);
    showCostAndTotal(dialog, sublist);
}

void onExclude(HWND dialog, SublistEntryState& state) {
    takeExcludeBox(dialog, state.sublist);
    state.context.modified = true;
}

void onStep(HWND dialog, SublistEntryState& state, int command) {
    if (!typesCost(state.sublist) ||
        !stepEntryField(dialog, IDC_ENTRY_COST, command, *state.context.sheet, state.sublist))
        return;
    state.context.modified = true;
    takeCost(dialog, state);
    selectFieldText(dialog, IDC_ENTRY_COST);
}

void refreshFields(HWND dialog, const ItemRecord& sublist) {
    if (!typesCost(sublist))
        showNumber(dialog, IDC_ENTRY_COST, sublist.cost);
    showNumber(dialog, IDC_ENTRY_TOTAL, sublist.totalCost);
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    SublistEntryState& state = stateOf(dialog);
    switch (id) {
    case IDOK:
        onOk(dialog, state);
        return TRUE;
    case IDCANCEL:
        onCancel(dialog, state);
        return TRUE;
    case IDC_HELP_KEY:
    case IDC_HELP_BUTTON:
        showEntryHelp(id, *state.context.sheet, state.context.list, kSublistHelpContext);
        return TRUE;
    case IDC_ENTRY_OPEN_LIST:
        onOpenList(state);
        return TRUE;
    case IDC_ENTRY_APPLY:
        refreshFields(dialog, state.sublist);
        return TRUE;
    case IDC_ENTRY_TRY_IT:
        forgetLastAskedItem();
        [[fallthrough]];
    case IDC_ENTRY_TAKE_LEVEL:
        state.context.modified = true;
        if (typesCost(state.sublist))
            takeCost(dialog, state);
        return TRUE;
    case IDC_ENTRY_UP:
    case IDC_ENTRY_DOWN:
        onStep(dialog, state, id);
        return TRUE;
    case IDC_ENTRY_INHERIT_OPTIONS:
        onInheritOptions(dialog, state);
        return TRUE;
    case IDC_ENTRY_EXCLUDE:
        onExclude(dialog, state);
        return TRUE;
    default:
        if (!isOptionPartCommand(id))
            return FALSE;
        optionPartCommand(dialog, state.sublist, id, notification);
        return TRUE;
    }
}

} // namespace

INT_PTR CALLBACK sublistDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG && GetWindowLongPtrA(dialog, DWLP_USER)) {
        SublistEntryState& state = stateOf(dialog);
        routeSharedEntryMessage(dialog, message, wParam, lParam, state.sublist, state.layout.get());
    }
    return routedDlgProc<onInitDialog, onCommand>(dialog, message, wParam, lParam);
}

INT_PTR runSublistEntryDialog(HWND owner, const char* templateName) {
    SublistEntryState state(itemEditContext());
    return runModalDialog(owner, templateName, sublistDlg, reinterpret_cast<LPARAM>(&state));
}
