/*
 * Edits a sublist in place, so that most controls act on the record at once while the name waits
 * for OK. The shared frame calls open, command and accept, which forward to the free functions
 * here with the state object. Cost changes go through takeCost, whether typed, stepped by the
 * arrows or confirmed by OK, and only for a sublist whose cost is typed. Cancel is the frame's own
 * and relies on the backup, which onOk releases.
 */
#include "items/ui/item_entry_sublist_dialog.h"

#include "core/ui/arrow_buttons.h"
#include "core/ui/dialog_layout.h"
#include "core/ui/window_ops.h"
#include "items/item_entry_backup.h"
#include "items/ui/item_entry_context.h"
#include "items/ui/item_entry_controls.h"
#include "items/ui/item_entry_frame.h"
#include "items/ui/item_notes_dialog.h"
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

struct SublistEntryState final : ItemEntryFrame {
    explicit SublistEntryState(ItemEditContext& context) : ItemEntryFrame(context), sublist(item) {}

    INT_PTR open(HWND dialog) override;
    void accept(HWND dialog) override;
    DWORD helpContext() const override { return kSublistHelpContext; }
    bool command(HWND dialog, int id, int notification) override;

    // Another name for the frame's item, not a second record.
    ItemRecord& sublist;
};

// Decides whether the cost field is an input: without the flag the field is only filled from the
// record, and the arrows do nothing.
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

INT_PTR openEntry(HWND dialog, SublistEntryState& state) {
    ItemRecord& sublist = state.sublist;
    const std::string name = textOrEmpty(sublist.name);
    SetWindowTextA(dialog, name.c_str());
    // The limit holds for typing; a longer stored name is still put into the field by the next
    // call.
    SendDlgItemMessageA(dialog, IDC_ENTRY_NAME, EM_LIMITTEXT, kMaxSublistNameLength, 0);
    SetDlgItemTextA(dialog, IDC_ENTRY_NAME, name.c_str());
    showCostAndTotal(dialog, sublist);
    attachEntryOptionList(dialog, sublist);
    checkBox(dialog, IDC_ENTRY_EXCLUDE, sublist.hasFlag(kItemExcluded));
    checkBox(dialog, IDC_ENTRY_INHERIT_OPTIONS, sublist.hasFlag(kItemInheritOpts));
    checkBox(dialog, IDC_ENTRY_OPEN_LIST, sublist.hasFlag(kItemOpen));
    // Without a list box there is no line to open.
    EnableWindow(GetDlgItem(dialog, IDC_ENTRY_OPEN_LIST), state.context.listBox ? TRUE : FALSE);
    state.layout = std::make_unique<DialogLayout>(dialog, kOptionPartLayout);
    if (state.context.centre)
        centerWindow(dialog);
    // Without a typed cost, TRUE lets Windows place the first focus; otherwise the cost field is
    // prepared for input and FALSE tells Windows to leave the focus alone.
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
    // Not const, because whatever setItemCostFromText leaves in it goes back into the field.
    std::string text = dialogItemText(dialog, IDC_ENTRY_COST);
    ItemEditContext& context = state.context;
    const bool taken = setItemCostFromText(*context.sheet, context.list, state.sublist, text) != 0;
    SetDlgItemTextA(dialog, IDC_ENTRY_COST, text.c_str());
    showNumber(dialog, IDC_ENTRY_TOTAL, state.sublist.totalCost);
    return taken;
}

void onOk(HWND dialog, SublistEntryState& state) {
    // The cost goes first: a refused one keeps the dialog open, with the name not yet stored and
    // the backup still there for Cancel.
    if (typesCost(state.sublist) && !takeCost(dialog, state))
        return;
    const std::string name = dialogItemText(dialog, IDC_ENTRY_NAME);
    state.context.modified |= name != textOrEmpty(state.sublist.name);
    state.sublist.name = name;
    state.backup.reset();
    EndDialog(dialog, IDOK);
}

void onOpenList(SublistEntryState& state) {
    ItemEditContext& context = state.context;
    // The state of the check box is not read here: a click toggles the sublist's line. A negative
    // line means there is none to toggle.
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
    // The order matters: the modifiers follow the flag just set, the total follows the costs, and
    // the list totals and fields come last, once the sublist's own figures are current.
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
    // The arrows are ignored when the cost is not typed, and a step that reports false ends here
    // without marking a change.
    if (!typesCost(state.sublist) ||
        !stepEntryField(dialog, IDC_ENTRY_COST, command, *state.context.sheet, state.sublist))
        return;
    state.context.modified = true;
    // The stepped text is taken just like a typed one. This writes the field again, so the text is
    // selected only afterwards.
    takeCost(dialog, state);
    selectFieldText(dialog, IDC_ENTRY_COST);
}

void refreshFields(HWND dialog, const ItemRecord& sublist) {
    // A typed cost is left alone, as the field may hold text not yet taken; the total is always
    // shown from the record.
    if (!typesCost(sublist))
        showNumber(dialog, IDC_ENTRY_COST, sublist.cost);
    showNumber(dialog, IDC_ENTRY_TOTAL, sublist.totalCost);
}

bool runCommand(HWND dialog, SublistEntryState& state, int id, int notification) {
    switch (id) {
    case IDC_ENTRY_OPEN_LIST:
        onOpenList(state);
        return true;
    case IDC_ENTRY_APPLY:
        refreshFields(dialog, state.sublist);
        return true;
    case IDC_ENTRY_TRY_IT:
        // This call is all that sets the command apart from the next one, whose steps it then
        // shares.
        forgetLastAskedItem();
        [[fallthrough]];
    case IDC_ENTRY_TAKE_LEVEL:
        state.context.modified = true;
        // The result is not needed: a refused text has already been replaced in the field.
        if (typesCost(state.sublist))
            takeCost(dialog, state);
        return true;
    case IDC_ENTRY_UP:
    case IDC_ENTRY_DOWN:
        onStep(dialog, state, id);
        return true;
    case IDC_ENTRY_INHERIT_OPTIONS:
        onInheritOptions(dialog, state);
        return true;
    case IDC_ENTRY_NOTES:
        editItemNotes(dialog, state.sublist, state.context.sheet);
        return true;
    case IDC_ENTRY_EXCLUDE:
        onExclude(dialog, state);
        return true;
    default:
        // Returning false lets the frame pass the command on to commonDlgProc.
        if (!isOptionPartCommand(id))
            return false;
        optionPartCommand(dialog, state.sublist, id, notification);
        return true;
    }
}

INT_PTR SublistEntryState::open(HWND dialog) {
    return openEntry(dialog, *this);
}

void SublistEntryState::accept(HWND dialog) {
    onOk(dialog, *this);
}

bool SublistEntryState::command(HWND dialog, int id, int notification) {
    return runCommand(dialog, *this, id, notification);
}

} // namespace

INT_PTR CALLBACK sublistDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return itemEntryDialogMessage(dialog, message, wParam, lParam);
}

INT_PTR runSublistEntryDialog(HWND owner, const char* templateName) {
    // Can live on the stack because the modal run ends before this function returns.
    SublistEntryState state(itemEditContext());
    return runItemEntryFrame(owner, templateName, sublistDlg, state);
}
