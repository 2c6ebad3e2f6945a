/*
 * Runs the dialog that edits one item: its name, level or lookup choice, cost, default, exclusion
 * and options. The edit mode, the cost formula and the lookup array decide which fields show and
 * which take input. Steps, lookup choices and the buttons put a level in the level field and end
 * in applyFields, which hands the texts to applyItemEntry and then shows what the item holds. The
 * item therefore changes while the dialog is still open. OK applies the fields once more, then
 * stores the name, level text and a changed window size.
 */
#include "items/ui/item_entry_dialog.h"

#include "core/host.h"
#include "core/ui/arrow_buttons.h"
#include "core/ui/dialog_layout.h"
#include "core/ui/window_ops.h"
#include "expr/expr_eval.h"
#include "expr/value_numbers.h"
#include "items/edit_dialog_choice.h"
#include "items/item_entry_apply.h"
#include "items/item_entry_backup.h"
#include "items/ui/item_entry_context.h"
#include "items/ui/item_entry_controls.h"
#include "items/ui/item_entry_frame.h"
#include "items/ui/item_notes_dialog.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_checks.h"
#include "valuation/item_values.h"
#include "valuation/level_search.h"
#include "valuation/list_totals.h"

#include <memory>
#include <string>

namespace {

constexpr std::size_t kMaxNameLength = 5000;

// Edit modes: which fields the dialog shows.
constexpr int kModeOptionsOnly = 2;
constexpr int kModeLevelOnly = 3;
constexpr int kModeCostOnly = 4;
// Hides level and cost just as kModeOptionsOnly does; the two also share the help page and the
// opened option part.
constexpr int kModeNoCost = 5;

// Per-dialog state kept by runItemEntryDialog. The context must name a sheet, because the
// constructor dereferences it; the list may be null and is tested before its prompts are read.
struct ItemEntryState final : ItemEntryFrame {
    explicit ItemEntryState(ItemEditContext& context)
        : ItemEntryFrame(context), sheet(*context.sheet), list(context.list) {}

    INT_PTR open(HWND dialog) override;
    void accept(HWND dialog) override;
    DWORD helpContext() const override;
    bool command(HWND dialog, int id, int notification) override;
    void firstShown(HWND dialog) override;

    CharacterSheet& sheet;
    SheetListRecord* list;
    int mode = 0;
    bool showLevel = true;
    bool showCost = true;
    bool hasVariable = false;
    bool hasLookup = false;
    LookupEntries lookup; // what the combo box offers
    bool optionsExpanded = false;
    // The level or cost field that had the focus last. applyFields passes it on as the edited
    // field and gives it the focus again.
    int focusedField = IDC_ENTRY_LEVEL;
    std::string levelText; // the level applied last
    OptionPartSize optionSize;
    // The window after the dialog's own last sizing; storeResizedSize compares against it to
    // notice a resize by the user.
    RECT openRect{};
};

bool usesDefault(const ItemRecord& item) {
    return item.hasFlag(kItemUseDefault);
}

DWORD helpContextOf(int mode) {
    switch (mode) {
    case kModeOptionsOnly:
    case kModeNoCost:
        return 174;
    case kModeLevelOnly:
        return 175;
    case kModeCostOnly:
        return 176;
    default:
        return 115;
    }
}

void showControl(HWND dialog, int id, bool shown) {
    ShowWindow(GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE);
}

void enableControl(HWND dialog, int id, bool enabled) {
    EnableWindow(GetDlgItem(dialog, id), enabled ? TRUE : FALSE);
}

void rememberWindowRect(HWND dialog, ItemEntryState& state) {
    GetWindowRect(dialog, &state.openRect);
}

// The list's prompt followed by ':' replaces the template's label.
void showPrompt(HWND dialog, int id, const std::string& prompt) {
    // An empty prompt leaves the template's label in place.
    if (!prompt.empty())
        SetDlgItemTextA(dialog, id, (prompt + ":").c_str());
}

void showCostAndTotal(HWND dialog, const ItemRecord& item) {
    showNumber(dialog, IDC_ENTRY_COST, item.cost);
    showNumber(dialog, IDC_ENTRY_TOTAL, item.totalCost);
}

void setFieldVisibility(HWND dialog, const ItemEntryState& state) {
    // The lookup combo box is not covered here: placeLookupCombo runs afterwards and hides the
    // level field again when the item has a lookup.
    for (int id : {IDC_ENTRY_LEVEL, IDC_ENTRY_LEVEL_LABEL, IDC_ENTRY_UP, IDC_ENTRY_DOWN})
        showControl(dialog, id, state.showLevel);
    for (int id : {IDC_ENTRY_COST, IDC_ENTRY_COST_LABEL})
        showControl(dialog, id, state.showCost);
}

// The level (or the lookup) takes input only for an item with a variable
// that does not use its default; the cost only without the default.
void enableValueFields(HWND dialog, const ItemEntryState& state) {
    const bool levelOn = state.hasVariable && !usesDefault(state.item);
    // With a lookup the hidden level field stays disabled and the combo box is switched in its
    // place.
    enableControl(dialog, state.hasLookup ? IDC_ENTRY_LOOKUP : IDC_ENTRY_LEVEL, levelOn);
    for (int id : {IDC_ENTRY_LEVEL_LABEL, IDC_ENTRY_UP, IDC_ENTRY_DOWN})
        enableControl(dialog, id, levelOn);
    enableControl(dialog, IDC_ENTRY_COST, !usesDefault(state.item));
}

void enableOk(HWND dialog, const ItemEntryState& state, bool enabled) {
    enableControl(dialog, IDOK, enabled);
    if (!state.hasLookup)
        enableControl(dialog, IDC_ENTRY_TRY_IT, enabled);
}

bool fieldHasText(HWND dialog, int id) {
    return GetWindowTextLengthA(GetDlgItem(dialog, id)) > 0;
}

// The level the dialog opens with: the default's value, the level text's
// value (which replaces a level text that reads differently), or for a
// checked item priced by formula the nearest level its check accepts.
std::string openingLevelText(ItemEntryState& state) {
    // Reading the opening level can change the item: its level text, value and cost may all be
    // rewritten below. The cases are tried in order, default first, and an empty text is returned
    // when none applies.
    ItemRecord& item = state.item;
    std::string text;
    if (usesDefault(item)) {
        formatValueToString(item.value, text);
        return text;
    }
    if (item.levelText) {
        ExprValue value;
        // A level text that cannot be evaluated opens the dialog with an empty level, while the
        // item keeps the text.
        if (evaluateForItem(state.sheet.symbols.get(), &item, nullptr, *item.levelText, value) != 0)
            return {};
        formatValueToString(value, text);
        // An expression is replaced by its formatted result, and the value is set to match, so the
        // field and the item show the same level.
        if (text != *item.levelText) {
            item.levelText = text;
            setItemValue(state.sheet, state.list, item, text, true, false);
        }
        return text;
    }
    int level = 0;
    // Reached only without a level text. Value and cost are set to fit the found level, but the
    // level text stays unset until onOk stores one. If no cost can be worked out, the old cost
    // stays.
    if (state.hasVariable && activeCostFormula(item) && hasText(item.extras().checkExp) &&
        findNearestAcceptedLevel(state.sheet, item, level)) {
        double cost = 0.0;
        if (costForLevel(state.sheet, item, level, cost))
            item.cost = cost;
        item.value = ExprValue(level);
        return std::to_string(level);
    }
    return {};
}

void placeLookupCombo(HWND dialog, ItemEntryState& state) {
    HWND combo = GetDlgItem(dialog, IDC_ENTRY_LOOKUP);
    if (!state.hasLookup) {
        ShowWindow(combo, SW_HIDE);
        return;
    }
    // The level field is hidden but not given up: onLookupChosen writes the chosen level into it
    // and applyFields reads it from there.
    HWND level = GetDlgItem(dialog, IDC_ENTRY_LEVEL);
    ShowWindow(level, SW_HIDE);
    EnableWindow(level, FALSE);
    showControl(dialog, IDC_ENTRY_TRY_IT, false);
    const RECT field = getWindowRectInParent(level);
    // Puts the combo box at the level field's corner; SWP_NOSIZE makes the zero sizes meaningless,
    // so it keeps its own size.
    SetWindowPos(combo, HWND_TOP, field.left, field.top, 0, 0, SWP_NOSIZE);
    ShowWindow(combo, state.showLevel ? SW_SHOW : SW_HIDE);
    fillLookupCombo(combo, state.item, state.lookup);
}

int initialFocus(const ItemEntryState& state) {
    if (state.hasLookup)
        return IDC_ENTRY_LOOKUP;
    // Without an active cost formula, or with the default in use, the level is not what prices the
    // item, so the name comes first.
    if (!activeCostFormula(state.item) || usesDefault(state.item))
        return IDC_ENTRY_NAME;
    return state.showLevel ? IDC_ENTRY_LEVEL : IDC_ENTRY_NAME;
}

void showDefaultBox(HWND dialog, const ItemRecord& item) {
    // Without a default text the box cannot be used, and onDefault returns at once for such an
    // item.
    enableControl(dialog, IDC_ENTRY_DEFAULT, hasText(item.extras().defaultText));
    // The box stands for one of two flags, chosen by the same test with which onDefault picks the
    // flag to flip.
    const bool on =
        item.hasFlag2(kItem2DefBaseable) ? item.hasFlag2(kItem2DefBased) : usesDefault(item);
    CheckDlgButton(dialog, IDC_ENTRY_DEFAULT, on ? BST_CHECKED : BST_UNCHECKED);
}

void takeStoredSize(HWND dialog, const ItemEntryState& state) {
    const ItemRecord& item = state.item;
    // A stored size applies only with the option part open, as the folded dialog has a fixed size.
    // Both dimensions must be above 0.
    if (item.extras().dialogWidth > 0 && item.extras().dialogHeight > 0 && state.optionsExpanded)
        SetWindowPos(dialog, nullptr, 0, 0, item.extras().dialogWidth, item.extras().dialogHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR openEntry(HWND dialog, ItemEntryState& state) {
    ItemRecord& item = state.item;
    // An active cost formula counts as a variable too. openingLevelText and enableValueFields read
    // this, so it is settled first.
    state.hasVariable = hasText(item.varName) || activeCostFormula(item);
    subclassLevelEdit(GetDlgItem(dialog, IDC_ENTRY_LEVEL));
    state.mode = effectiveEditMode(item, state.list);
    state.showLevel =
        state.mode != kModeOptionsOnly && state.mode != kModeNoCost && state.mode != kModeCostOnly;
    state.showCost =
        state.mode != kModeOptionsOnly && state.mode != kModeNoCost && state.mode != kModeLevelOnly;
    // Opens unfolded when level and cost are both hidden or the item already has options;
    // otherwise the user unfolds it with the button.
    state.optionsExpanded = state.mode == kModeOptionsOnly || state.mode == kModeNoCost ||
                            item.extras().options != nullptr;
    setFieldVisibility(dialog, state);

    const std::string name = textOrEmpty(item.name);
    SetWindowTextA(dialog, name.c_str());
    // Limits what the user can type; a longer name set by the program is still shown whole.
    SendDlgItemMessageA(dialog, IDC_ENTRY_NAME, EM_LIMITTEXT, kMaxNameLength, 0);
    SetDlgItemTextA(dialog, IDC_ENTRY_NAME, name.c_str());

    state.levelText = openingLevelText(state);
    state.hasLookup = hasText(item.extras().lookupArray);
    placeLookupCombo(dialog, state);
    SetDlgItemTextA(dialog, IDC_ENTRY_LEVEL, state.levelText.c_str());
    // Follows openingLevelText, which may have priced the item anew.
    showNumber(dialog, IDC_ENTRY_COST, item.cost);

    const int focus = initialFocus(state);
    // OK needs text in the field that drives the price: the level with an active cost formula, the
    // cost without one. With a lookup it starts enabled. This comes after the fields are filled,
    // since setting their text raises EN_CHANGE, whose handler sets OK by another rule.
    enableOk(dialog, state,
             state.hasLookup ||
                 fieldHasText(dialog, activeCostFormula(item) ? IDC_ENTRY_LEVEL : IDC_ENTRY_COST));
    if (state.showLevel && !state.hasLookup)
        createArrowButtons(dialog, IDC_ENTRY_UP, IDC_ENTRY_DOWN,
                           GetDlgItem(dialog, IDC_ENTRY_LEVEL), false);
    showDefaultBox(dialog, item);
    CheckDlgButton(dialog, IDC_ENTRY_EXCLUDE,
                   item.hasFlag(kItemExcluded) ? BST_CHECKED : BST_UNCHECKED);
    enableValueFields(dialog, state);

    if (state.list) {
        showPrompt(dialog, IDC_ENTRY_LEVEL_LABEL, state.list->levelPrompt);
        showPrompt(dialog, IDC_ENTRY_COST_LABEL, state.list->costPrompt);
    }
    attachEntryOptionList(dialog, item);
    state.layout = std::make_unique<DialogLayout>(dialog, kOptionPartLayout);
    // Measures the window at its template size, so takeStoredSize has to come later; otherwise the
    // stored size would pass for the full one.
    showItemOptionControls(dialog, state.optionsExpanded, true, state.optionSize, *state.layout);
    // The total is worked out before it is shown, as the opening level may have changed the cost.
    computeTotalCost(item);
    updateListTotals(item);
    showNumber(dialog, IDC_ENTRY_TOTAL, item.totalCost);

    // Stays set while the user edits; onOk clears it.
    item.flags |= kItemQuiet;
    takeStoredSize(dialog, state);
    if (state.context.centre)
        centerWindow(dialog);
    // Taken after the stored size is applied, so that opening at that size does not count as a
    // resize.
    rememberWindowRect(dialog, state);
    selectFieldText(dialog, focus);
    return FALSE;
}

// applyItemEntry with what the fields hold; the fields then show the state
// the item is in.
bool applyFields(HWND dialog, ItemEntryState& state, std::string& levelText) {
    ItemEntryInput input;
    input.levelText = dialogItemText(dialog, IDC_ENTRY_LEVEL);
    input.costText = dialogItemText(dialog, IDC_ENTRY_COST);
    // Anything but the cost field counts as the level, which is also what focusedField starts
    // with.
    input.focus = state.focusedField == IDC_ENTRY_COST ? EntryField::cost : EntryField::level;
    input.previousLevelText = state.levelText;
    ItemEntryResult result;
    const bool taken = applyItemEntry(state.sheet, state.list, state.item, input, result) != 0;
    // Added to the mark rather than assigned, and before the result is tested, so a change made
    // during a refused entry still counts.
    state.context.modified |= result.changed;
    if (!taken && state.hasLookup)
        selectLookupComboEntry(GetDlgItem(dialog, IDC_ENTRY_LOOKUP), state.item);
    // After a refusal the field goes back to the level in the result, and after a cost entry it
    // shows the level that came with the cost. An accepted level stays as the user typed it.
    if (!taken || input.focus == EntryField::cost)
        SetDlgItemTextA(dialog, IDC_ENTRY_LEVEL, result.levelText.c_str());
    showCostAndTotal(dialog, state.item);
    selectFieldText(dialog, state.focusedField);
    levelText = result.levelText;
    return taken;
}

void applyAndRefresh(HWND dialog, ItemEntryState& state) {
    std::string levelText;
    // On a refusal applyFields has already put the fields right, and levelText keeps the last
    // accepted level, which the next apply passes as the previous one.
    if (!applyFields(dialog, state, levelText))
        return;
    if (state.hasLookup)
        selectLookupComboEntry(GetDlgItem(dialog, IDC_ENTRY_LOOKUP), state.item);
    optionPartCommand(dialog, state.item, 0, 0);
    state.levelText = levelText;
    // Set even when applyItemEntry reported no change, so an accepted apply always marks the entry
    // as modified.
    state.context.modified = true;
}

void takeLevel(HWND dialog, ItemEntryState& state) {
    applyAndRefresh(dialog, state);
    // An item using its default keeps its former base level, which onDefault consults when the
    // default is switched off.
    if (!usesDefault(state.item))
        state.item.baseLevel = valueAsDouble(state.item.value);
}

void storeResizedSize(HWND dialog, ItemRecord& item, const RECT& opened) {
    RECT now;
    GetWindowRect(dialog, &now);
    const int width = now.right - now.left;
    const int height = now.bottom - now.top;
    // Either difference stores both dimensions: opened at 400 by 300 and left at 400 by 350, the
    // item gets 400 and 350. An unchanged size leaves the stored one alone.
    if (width != opened.right - opened.left || height != opened.bottom - opened.top) {
        item.editExtras().dialogWidth = static_cast<int16_t>(width);
        item.editExtras().dialogHeight = static_cast<int16_t>(height);
    }
}

void onOk(HWND dialog, ItemEntryState& state) {
    std::string levelText;
    // A refused entry keeps the dialog open, with neither name nor level text stored.
    if (!applyFields(dialog, state, levelText))
        return;
    ItemRecord& item = state.item;
    const std::string name = dialogItemText(dialog, IDC_ENTRY_NAME);
    // Compared before the name is overwritten, or the difference would be lost.
    state.context.modified |= name != textOrEmpty(item.name);
    item.name = name;
    if (usesDefault(item)) {
        // The level comes from the default, so no text of its own is kept; the next opening shows
        // the item's value instead.
        item.levelText.reset();
    } else {
        // An item without a level keeps none while its level field stays
        // empty.
        if (item.levelText || fieldHasText(dialog, IDC_ENTRY_LEVEL))
            item.levelText = levelText;
        item.baseLevel = valueAsDouble(item.value);
    }
    item.flags &= ~(kItemQuiet | kItemNearestLevel);
    storeResizedSize(dialog, item, state.openRect);
    // The edits are final from here on, so the backup is given up before the dialog ends.
    state.backup.reset();
    EndDialog(dialog, IDOK);
}

// Changes only the field; the item follows when the caller applies it. If no level is accepted,
// the field gets the stored level text or, without orLevelText, stays as it is.
void writeNearestLevel(HWND dialog, ItemEntryState& state, bool orLevelText) {
    int level = 0;
    if (findNearestAcceptedLevel(state.sheet, state.item, level))
        SetDlgItemTextA(dialog, IDC_ENTRY_LEVEL, std::to_string(level).c_str());
    else if (orLevelText)
        SetDlgItemTextA(dialog, IDC_ENTRY_LEVEL, textOrEmpty(state.item.levelText).c_str());
}

// "Default": a "defbaseable" item switches to pricing by its default; any
// other switches to taking its level from the default.
void onDefault(HWND dialog, ItemEntryState& state) {
    ItemRecord& item = state.item;
    if (!hasText(item.extras().defaultText))
        return;
    // Makes the coming apply work from the level even if the cost had the focus last.
    state.focusedField = IDC_ENTRY_LEVEL;
    if (item.hasFlag2(kItem2DefBaseable)) {
        // Flipping the flag lets the same button switch the pricing on and off again.
        item.flags2 ^= kItem2DefBased;
        int level = 0;
        if (findNearestAcceptedLevel(state.sheet, item, level)) {
            SetDlgItemTextA(dialog, IDC_ENTRY_LEVEL, std::to_string(level).c_str());
            applyAndRefresh(dialog, state);
        }
    } else {
        item.flags ^= kItemUseDefault;
        // Reads the flag just flipped, so the level and cost fields are locked or freed to match.
        enableValueFields(dialog, state);
        // Leaving the default needs a level before applyAndRefresh reads the field: a nonzero base
        // level leads to the nearest accepted one, while 0 falls back on the stored text, which
        // may be empty.
        if (!usesDefault(item)) {
            if (item.baseLevel != 0.0)
                writeNearestLevel(dialog, state, true);
            else
                SetDlgItemTextA(dialog, IDC_ENTRY_LEVEL, textOrEmpty(item.levelText).c_str());
        }
        applyAndRefresh(dialog, state);
        refreshItemValue(item);
    }
    // Whichever way was taken, the field ends up showing the value the item now has.
    std::string text;
    formatValueToString(item.value, text);
    SetDlgItemTextA(dialog, IDC_ENTRY_LEVEL, text.c_str());
}

void onShowOptions(HWND dialog, ItemEntryState& state) {
    optionPartCommand(dialog, state.item, 0, 0);
    state.optionsExpanded = true;
    // Uses the sizes measured at opening; measuring now would take the folded height for the full
    // one.
    showItemOptionControls(dialog, true, false, state.optionSize, *state.layout);
    SetFocus(GetDlgItem(dialog, IDC_OPTLIST_LIST));
    // Renewed because the unfolding changed the height, which onOk would otherwise store as a
    // resize by the user.
    rememberWindowRect(dialog, state);
}

void onStep(HWND dialog, ItemEntryState& state, int command) {
    // On success the stepped level is already in the field, where takeLevel picks it up; an
    // illegal text ends the step with the item untouched.
    if (!stepEntryField(dialog, IDC_ENTRY_LEVEL, command, state.sheet, state.item))
        return;
    state.focusedField = IDC_ENTRY_LEVEL;
    takeLevel(dialog, state);
    selectFieldText(dialog, IDC_ENTRY_LEVEL);
}

void onLookupChosen(HWND dialog, ItemEntryState& state) {
    const LRESULT chosen = SendDlgItemMessageA(dialog, IDC_ENTRY_LOOKUP, CB_GETCURSEL, 0, 0);
    // CB_ERR is negative and means that no row is selected.
    if (chosen < 0)
        return;
    // Guards the index below: the rows of the combo box have to match the entries read when it was
    // filled.
    if (static_cast<std::size_t>(chosen) >= state.lookup.entries.size()) {
        showMessage("Bad selection in combo box");
        return;
    }
    // The entry's level text is applied, not the label the user sees.
    const std::string& text = state.lookup.entries[static_cast<std::size_t>(chosen)].levelText;
    SetDlgItemTextA(dialog, IDC_ENTRY_LEVEL, text.c_str());
    state.focusedField = IDC_ENTRY_LEVEL;
    takeLevel(dialog, state);
}

void onExclude(HWND dialog, ItemEntryState& state) {
    takeExcludeBox(dialog, state.item);
    state.context.modified = true;
}

void onFieldNotification(HWND dialog, ItemEntryState& state, int id, int notification) {
    if (notification == EN_SETFOCUS) {
        state.focusedField = id;
    } else if (notification == EN_CHANGE) {
        // With a lookup either text is enough for OK; without one the cost must not be empty. Any
        // edit thus replaces the choice made at opening.
        const bool costText = fieldHasText(dialog, IDC_ENTRY_COST);
        enableOk(dialog, state,
                 state.hasLookup ? costText || fieldHasText(dialog, IDC_ENTRY_LEVEL) : costText);
    }
}

// An option that refers to another item ("?!") but names none yet is what the
// user has to fill in first: its editor opens as soon as the dialog shows.
void editFirstReferenceOption(HWND dialog, const ItemRecord& item) {
    // Counts along with the options, so it names the right row only while the list box shows one
    // row per option in the same order.
    int row = 0;
    for (const OptionRecord* option = item.extras().options.get(); option;
         option = option->next.get(), ++row) {
        if (!hasText(option->itemRef) && textOrEmpty(option->value).starts_with("?!")) {
            // Index -1 clears the whole multiple selection first, leaving the found option as the
            // only one selected.
            SendDlgItemMessageA(dialog, IDC_OPTLIST_LIST, LB_SETSEL, FALSE, -1);
            SendDlgItemMessageA(dialog, IDC_OPTLIST_LIST, LB_SETSEL, TRUE, row);
            SendDlgItemMessageA(dialog, IDC_OPTLIST_LIST, LB_SETCARETINDEX, row, 0);
            // Posted rather than sent, so that the editor opens only after the message being
            // handled now is finished.
            PostMessageA(dialog, WM_COMMAND, IDC_OPTLIST_EDIT, 0);
            return;
        }
    }
}

bool runCommand(HWND dialog, ItemEntryState& state, int id, int notification) {
    switch (id) {
    case IDC_ENTRY_LEVEL:
    case IDC_ENTRY_COST:
        onFieldNotification(dialog, state, id, notification);
        return true;
    case IDC_ENTRY_TAKE_LEVEL:
        takeLevel(dialog, state);
        return true;
    case IDC_ENTRY_DEFAULT:
        onDefault(dialog, state);
        return true;
    case IDC_ENTRY_SHOW_OPTIONS:
        onShowOptions(dialog, state);
        return true;
    case IDC_ENTRY_UP:
    case IDC_ENTRY_DOWN:
        onStep(dialog, state, id);
        return true;
    case IDC_ENTRY_TRY_IT:
        // The one difference from IDC_ENTRY_TAKE_LEVEL: the last asked item is forgotten before
        // the level is taken.
        forgetLastAskedItem();
        takeLevel(dialog, state);
        return true;
    case IDC_ENTRY_APPLY:
        applyAndRefresh(dialog, state);
        return true;
    case IDC_ENTRY_LOOKUP:
        if (notification == CBN_SELCHANGE)
            onLookupChosen(dialog, state);
        return true;
    case IDC_ENTRY_EXCLUDE:
        onExclude(dialog, state);
        return true;
    case IDC_ENTRY_NOTES:
        editItemNotes(dialog, state.item, &state.sheet);
        return true;
    default:
        // False tells the caller that the command is not one of this dialog's own.
        if (!isOptionPartCommand(id))
            return false;
        // For a list box notification the parameter is the notification code.
        optionPartCommand(dialog, state.item, id, notification);
        return true;
    }
}

INT_PTR ItemEntryState::open(HWND dialog) {
    return openEntry(dialog, *this);
}

void ItemEntryState::accept(HWND dialog) {
    onOk(dialog, *this);
}

DWORD ItemEntryState::helpContext() const {
    return helpContextOf(mode);
}

bool ItemEntryState::command(HWND dialog, int id, int notification) {
    return runCommand(dialog, *this, id, notification);
}

void ItemEntryState::firstShown(HWND dialog) {
    editFirstReferenceOption(dialog, item);
}

} // namespace

INT_PTR CALLBACK univarEditDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return itemEntryDialogMessage(dialog, message, wParam, lParam);
}

// Needs a current edit context that names the item's sheet, set up before the call, for instance
// by an ItemEditContextScope.
INT_PTR runItemEntryDialog(HWND owner, const char* templateName) {
    ItemEntryState state(itemEditContext());
    return runItemEntryFrame(owner, templateName, univarEditDlg, state);
}
