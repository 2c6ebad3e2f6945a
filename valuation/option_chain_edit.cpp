/*
 * Edits an item's linked options while keeping its adjustments, cost and distributed shares in
 * step. Inserting and removing follow one path: adjustments off, chain relinked, formula options
 * updated, then repriceItem recomputes the cost and puts the adjustments back. applyOptionEdit
 * instead leaves the adjustments off after a real change and says so in its changes, so the caller
 * has to finish with reapplyItemAdjustments. The order matters because the adjustments are removed
 * with the level and cost the item has at that moment.
 */
#include "valuation/option_chain_edit.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/string_ids.h"
#include "expr/value_numbers.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "valuation/adjustments.h"
#include "valuation/computed_option_value.h"
#include "valuation/cost_modifiers.h"
#include "valuation/option_edit_buffer.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace {

// The flags whose change counts as a change of the option.
constexpr uint32_t kComparedEditFlags =
    kEditNoPrint | kEditNoEdit | kEditKeepOld | kEditDlgMask | kEditNoInherit;

bool isDistributed(int kind) {
    return kind == kOptionAdjDistLevel || kind == kOptionAdjDistCost;
}

bool isCostModifier(int kind) {
    return kind == kOptionFrac || kind == kOptionMult || kind == kOptionAdd ||
           kind == kOptionPercent || kind == kOptionAuxCost;
}

// Kinds outside this list are refused by removal and by editing; insertion does not check.
bool isKnownKind(int kind) {
    return isDistributed(kind) || isCostModifier(kind) || kind == kOptionAdj ||
           kind == kOptionText || kind == kOptionExp;
}

// The cast drops the fraction: a cost of 7.9 distributes 7.
int32_t distributedTotal(const ItemRecord& item, int kind) {
    if (kind == kOptionAdjDistLevel)
        return valueAsInt(item.value);
    return static_cast<int32_t>(item.totalCost);
}

// A missing value counts as 0.
int32_t integerValue(const ItemText& value) {
    int result = 0;
    if (value)
        parseSignedInteger(value->c_str(), result);
    return result;
}

void removeItemAdjustments(ItemRecord& item) {
    applyItemAdjustments(item, false, item.value, item.totalCost, false);
}

// After the chain changed with the adjustments off: the new cost, the
// adjustments back on, and the distributed cost options following the cost.
void repriceItem(ItemRecord& item) {
    // Read before the cost is recomputed, so that redistributeCostOptions is told what the cost
    // was.
    const double oldCost = item.totalCost;
    computeItemModifiers(item);
    computeTotalCost(item);
    reapplyItemAdjustments(item);
    redistributeCostOptions(item, oldCost, true);
}

// Returns the owning pointer rather than the option, so linking and unlinking at the head need no
// special case. An index past the end gives the empty pointer that closes the chain: with two
// options, index 5 gives the second one's next. A negative index gives the head, so callers that
// must refuse it check for themselves.
std::unique_ptr<OptionRecord>* slotAt(ItemRecord& item, int index) {
    std::unique_ptr<OptionRecord>* slot = &item.editExtras().options;
    for (int i = 0; i < index && *slot; ++i)
        slot = &(*slot)->next;
    return slot;
}

bool hasOptionOfKind(const ItemRecord& item, int kind) {
    for (const OptionRecord* option = item.extras().options.get(); option;
         option = option->next.get()) {
        if (option->kind == kind)
            return true;
    }
    return false;
}

// Empty text is stored as no text, so clearing a field in the editor clears it in the option.
void setText(ItemText& field, const std::string& text) {
    if (text.empty())
        field = std::nullopt;
    else
        field = text;
}

void writeSecondaryFields(const OptionEditBuffer& edited, OptionRecord& option) {
    setText(option.check, edited.check);
    setText(option.displayExp, edited.displayExp);
    setText(option.itemRef, edited.itemRef);
    setText(option.itemRefCategory, edited.itemRefCategory);
    setText(option.selItem, edited.selItem);
    setText(option.sourceName, edited.originalName);
    setText(option.qualifier, edited.qualifier);
    setText(option.category, edited.category);
    setText(option.alias, edited.alias);
}

// Of the secondary texts only displayExp counts as a modification; a change to another, such as
// the alias, is written without touching adjustments or cost.
void compareEdit(const OptionEditBuffer& before, const OptionEditBuffer& edited,
                 OptionEditChanges& changes) {
    changes.modified = (before.flags & kComparedEditFlags) != (edited.flags & kComparedEditFlags) ||
                       before.displayExp != edited.displayExp;
    changes.nameChanged = before.name != edited.name;
    changes.expressionChanged = before.expression != edited.expression;
    changes.valueChanged = before.value != edited.value;
    changes.modified = changes.modified || changes.nameChanged || changes.expressionChanged ||
                       changes.valueChanged;
}

// The other options of the kind have to absorb the change. With a total of 10 and a share going
// from 4 to 6, distAdj gets 6, what the others held, and 4, what is left for them. The new share
// is read back after clamping, which may have altered the text.
void writeDistributedValue(ItemRecord& item, int index, OptionRecord& option, std::string value) {
    const int32_t total = distributedTotal(item, option.kind);
    const int32_t oldValue = integerValue(option.value);
    clampDistributedValue(option.kind, total, item, value);
    option.value = value;
    distAdj(item, option.kind, index, total - oldValue, total - integerValue(option.value));
}

// Step e: the kind decides what is written and what follows from it.
bool writeByKind(ItemRecord& item, int index, OptionRecord& option, const OptionEditBuffer& edited,
                 const OptionEditChanges& changes) {
    // By now the name, secondary texts and flags are already written, and a refusal does not undo
    // them.
    if (!isKnownKind(option.kind)) {
        showMessage("Missing case for editing option");
        return false;
    }
    if (changes.expressionChanged && option.kind != kOptionText && option.kind != kOptionExp)
        setText(option.expression, edited.expression);
    if (isDistributed(option.kind)) {
        if (changes.valueChanged)
            writeDistributedValue(item, index, option, edited.value);
        return true;
    }
    if (changes.valueChanged || option.kind == kOptionText)
        option.value = edited.value;
    if (isCostModifier(option.kind)) {
        // The caller has taken the adjustments off, and they stay off here, unlike in repriceItem.
        const double oldCost = item.totalCost;
        computeItemModifiers(item);
        computeTotalCost(item);
        redistributeCostOptions(item, oldCost, false);
    }
    return true;
}

} // namespace

// The sign is tested first because slotAt would answer a negative index with the head.
OptionRecord* optionAt(ItemRecord& item, int index) {
    return index < 0 ? nullptr : slotAt(item, index)->get();
}

int optionCount(const ItemRecord& item) {
    int count = 0;
    for (const OptionRecord* option = item.extras().options.get(); option;
         option = option->next.get())
        ++count;
    return count;
}

void reapplyItemAdjustments(ItemRecord& item) {
    applyItemAdjustments(item, true, item.value, item.totalCost, false);
}

int insertOptionCopy(CharacterSheet* sheet, ItemRecord& item, const OptionRecord& master,
                     int position, OptionRecord** added) {
    std::unique_ptr<OptionRecord> copy = duplicateOption(master);
    if (!copy)
        return 0;
    try {
        // Worked out before the copy is linked, or the copy would be found as an existing option
        // of its kind. At level 5 the first level option gets "5" and the next one "0".
        if (isDistributed(copy->kind))
            copy->value = hasOptionOfKind(item, copy->kind)
                              ? std::string(1, '0')
                              : std::to_string(distributedTotal(item, copy->kind));
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return 0;
    }
    removeItemAdjustments(item);
    std::unique_ptr<OptionRecord>* slot = slotAt(item, position);
    // The copy must take over the rest of the chain before the slot is overwritten, or that rest
    // would be freed.
    copy->next = std::move(*slot);
    *slot = std::move(copy);
    OptionRecord& inserted = **slot;
    if (added)
        *added = &inserted;
    // A failed update is returned only after repricing, so the adjustments come back on either
    // way.
    const int updated = updateFormulaOptions(sheet, item, inserted);
    repriceItem(item);
    return updated;
}

int removeOptionAt(CharacterSheet* sheet, ItemRecord& item, int index) {
    // A negative index yields the head here, and the test below keeps it from being deleted.
    std::unique_ptr<OptionRecord>* slot = slotAt(item, index);
    if (!*slot || index < 0)
        return 0;
    const int kind = (*slot)->kind;
    // Checked before anything changes, so a refusal leaves the item as it was.
    if (!isKnownKind(kind)) {
        showMessage("Missing case in delOpt");
        return 0;
    }
    // Share and total are read while the option is still linked and the adjustments are on.
    const int32_t removedValue = isDistributed(kind) ? integerValue((*slot)->value) : 0;
    const int32_t total = isDistributed(kind) ? distributedTotal(item, kind) : 0;
    removeItemAdjustments(item);
    // Ownership moves out first, then the slot takes the option's successor. The option stays
    // alive, detached, for the formula update that still needs it.
    std::unique_ptr<OptionRecord> removed = std::move(*slot);
    *slot = std::move(removed->next);
    const int updated = updateFormulaOptions(sheet, item, *removed);
    removed.reset();
    // With a total of 10 and a removed share of 4, the remaining options go from 6 to 10. The
    // index -1 matches no option in the chain.
    if (isDistributed(kind))
        distAdj(item, kind, -1, total - removedValue, total);
    repriceItem(item);
    return updated;
}

int applyOptionEdit(CharacterSheet* sheet, ItemRecord& item, int index,
                    const OptionEditBuffer& edited, OptionEditChanges& changes) {
    OptionRecord* option = optionAt(item, index);
    changes = OptionEditChanges{};
    OptionEditBuffer before;
    // The snapshot is cut to the buffer's sizes like the edited texts, and a bad index returns
    // with all changes false.
    if (!option || !optionToEditBuffer(*option, before))
        return 0;
    compareEdit(before, edited, changes);
    try {
        // The mark is set right after the removal, so a caller sees it on the failure returns as
        // well and can restore the adjustments.
        if (changes.modified) {
            removeItemAdjustments(item);
            changes.adjustmentsRemoved = true;
        }
        if (changes.nameChanged)
            option->name = edited.name;
        // Comes before the early return because these texts are written even when nothing counted
        // as modified.
        writeSecondaryFields(edited, *option);
        if (!changes.modified)
            return 1;
        // Converting all ones gives every record bit an edit flag can reach. Those bits are
        // replaced and the others keep their state.
        option->optionFlags =
            (option->optionFlags & ~recordFlagsFromEdit(~0u)) | recordFlagsFromEdit(edited.flags);
        if (!writeByKind(item, index, *option, edited, changes))
            return 0;
        // A new name or flag alone does not update the formula options.
        if ((changes.valueChanged || changes.expressionChanged) &&
            !updateFormulaOptions(sheet, item, *option))
            return 0;
        return 1;
    } catch (const std::bad_alloc&) {
        // Fields written before the failure stay written.
        showMessage("Out of memory");
        return 0;
    }
}
