/*
 * Edits one option of the context's item, through an editor or by stepping its value. The option
 * is copied into a buffer and only an OK result is applied to the item, so a cancelled edit leaves
 * the record alone. After that the dependent parts follow: the item's level, its adjustments, the
 * shown cost and the list row.
 */
#include "core/ui/dialog_controls.h"
#include "expr/expr_value.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "valuation/item_checks.h"
#include "valuation/level_search.h"
#include "valuation/option_chain_edit.h"
#include "valuation/option_edit_buffer.h"
#include "valuation/option_edit_context.h"
#include "valuation/option_stepping.h"
#include "valuation/ui/option_edit_dialog.h"
#include "valuation/ui/option_item_choice.h"
#include "valuation/ui/option_list_box.h"

namespace {

// The item editor's level field and its cost command.
constexpr int kLevelField = 102;
constexpr int kShowCostCommand = 104;

// kNone means that nothing was edited and nothing cancelled, so neither the item nor the caller's
// flags change.
enum class EditResult { kNone, kOk, kCancelled };

EditResult runEditor(HWND editor, OptionEditBuffer& buffer, bool quick) {
    switch (editOption(editor, buffer, quick)) {
    case 1:
        return EditResult::kOk;
    case 2:
        return EditResult::kCancelled;
    default:
        return EditResult::kNone;
    }
}

// An expression is not stepped. An option with an item selection opens the item list whatever the
// step, and an empty value opens the editor because there is nothing to step from.
EditResult stepValue(HWND editor, OptionEditBuffer& buffer, int step, bool quick) {
    if (buffer.kind == kOptionExp)
        return EditResult::kNone;
    if (!buffer.selItem.empty()) {
        std::string name;
        if (!chooseOptionItem(editor, buffer.selItem, name))
            return EditResult::kCancelled;
        buffer.value = name.substr(0, kEditValueSize - 1);
        return EditResult::kOk;
    }
    if (buffer.value.empty())
        return runEditor(editor, buffer, quick);
    std::string stepped;
    stepOptionValue(editor, buffer.kind, buffer.itemRef.c_str(), step, buffer.value, stepped);
    buffer.value = std::move(stepped);
    return EditResult::kOk;
}

// A checked item whose level its new options refuse moves to its nearest
// accepted level, which the level field then shows.
void recheckLevel(HWND editor, CharacterSheet* sheet, ItemRecord& item) {
    if (!sheet || item.isSublist() || !item.valueVariable || !hasText(item.extras().checkExp))
        return;
    std::string level;
    getDlgItemCString(editor, kLevelField, level);
    // The check takes the text in the level field, not the record's value; 0 is a refusal, and
    // only then is the item rechecked.
    if (checkItemValue(*sheet, item, level, nullptr) == 0 && recheckItem(item.costVariable, item)) {
        std::string shown;
        formatValueToString(item.value, shown);
        SetDlgItemTextA(editor, kLevelField, shown.c_str());
    }
}

} // namespace

int editOptionAt(HWND editor, HWND listBox, int index, bool& modified, bool& cancelled, int step,
                 bool quick) {
    OptionEditContext& context = optionEditContext();
    ItemRecord* item = context.item;
    OptionRecord* option = item ? optionAt(*item, index) : nullptr;
    // A missing item or option counts as done, while an option that cannot be copied to the buffer
    // returns 0.
    if (!option)
        return 1;
    OptionEditBuffer buffer;
    if (!optionToEditBuffer(*option, buffer))
        return 0;
    const EditResult result =
        step == 0 ? runEditor(editor, buffer, quick) : stepValue(editor, buffer, step, quick);
    // Both flags are only ever set here, so one pair can collect the outcome of several calls.
    if (result == EditResult::kCancelled)
        cancelled = true;
    int written = 1;
    if (result == EditResult::kOk) {
        OptionEditChanges changes;
        written = applyOptionEdit(context.sheet, *item, index, buffer, changes);
        modified = modified || changes.modified;
        if (changes.adjustmentsRemoved) {
            // The level is settled before the adjustments are reapplied, and the cost command
            // comes last so that it runs after both.
            recheckLevel(editor, context.sheet, *item);
            reapplyItemAdjustments(*item);
            SendMessageA(editor, WM_COMMAND, kShowCostCommand, 0);
        }
        // The option pointer from before the edit is used again, so applyOptionEdit has to keep
        // the record in place.
        if (changes.valueChanged || changes.expressionChanged)
            updateOptionRow(listBox, *item, *option, index, textOrEmpty(option->value));
    }
    // This also happens after a cancel, so the caret stays on the row that was tried.
    context.currentRow = index;
    SendMessageA(listBox, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
    return written;
}
