/*
 * Lets an entry dialog edit a record in place and still be cancelled. A backup copy is made first;
 * cancelling exchanges the contents of record and backup, so the record keeps its address and its
 * place in the tree while its former values return. When the edit had been applied, its effects
 * are withdrawn before the exchange and those of the former state are set up after it.
 */
#include "items/item_entry_backup.h"

#include "core/host.h"
#include "itemtree/item_copy.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"
#include "valuation/list_totals.h"

#include <utility>

namespace {

// What the copies leave out or fill in, put back as the record holds it.
void keepCopiedTextsExact(const ItemRecord& record, ItemRecord& backup) {
    backup.editExtras().sourceName = record.extras().sourceName;
    backup.editExtras().basedOnId = record.extras().basedOnId;
    // The remaining fields are put back for sublists only, which are copied by another function
    // than plain items.
    if (!record.isSublist())
        return;
    backup.editExtras().lookupArray = record.extras().lookupArray;
    backup.varName = record.varName;
    backup.editExtras().checkMsg = record.extras().checkMsg;
    backup.levelText = record.levelText;
    backup.editExtras().defaultText = record.extras().defaultText;
    backup.editExtras().defaultCostFormula = record.extras().defaultCostFormula;
}

// Whether a sublist is open belongs to the display, not to the entry. All flags are exchanged and
// each side then gets its own open bit back, so a sublist opened during the edit stays open after
// a cancel.
void swapFlagsKeepingOpen(ItemRecord& record, ItemRecord& backup) {
    const uint32_t recordOpen = record.flags & kItemOpen;
    const uint32_t backupOpen = backup.flags & kItemOpen;
    std::swap(record.flags, backup.flags);
    record.flags = (record.flags & ~kItemOpen) | recordOpen;
    backup.flags = (backup.flags & ~kItemOpen) | backupOpen;
}

// The sublist's inherited options and typed cost reach its children.
void repriceSublist(ItemRecord& sublist) {
    const bool inherits = sublist.hasFlag(kItemInheritOpts);
    const bool parentPassesOn = sublist.parent && sublist.parent->hasFlag(kItemInheritOpts);
    // Modifiers are computed only if something can have an influence: options of its own, a typed
    // list cost, or a parent that passes its options on.
    if (sublist.extras().options || sublist.hasFlag(kItemSetListCost) || parentPassesOn) {
        computeItemModifiers(sublist);
        if (!inherits)
            recalculateSublistCosts(sublist);
    }
    // Follows the modifiers, so the children are checked against the sublist's updated state.
    if (sublist.hasFlag(kItemSetListCost))
        recheckChildren(sublist);
}

} // namespace

// The result is null, after a message, when the copy fails; the caller owns the backup otherwise.
std::unique_ptr<ItemRecord> backUpEntryRecord(const ItemRecord& record) {
    std::unique_ptr<ItemRecord> backup = record.isSublist()
                                             ? copySublist(record, false)
                                             : copyItem(record, record.name, record.levelText);
    if (!backup) {
        showMessage("Can't duplicate original values");
        return nullptr;
    }
    keepCopiedTextsExact(record, *backup);
    return backup;
}

// The links to parent, siblings, list and list box, and the line, are deliberately absent from the
// exchange: the record must stay where it is linked. A new field that the dialog can edit has to
// be added here, or a cancel would not bring it back.
void swapEntryContents(ItemRecord& record, ItemRecord& backup) {
    using std::swap;
    swap(record.kind, backup.kind);
    swapFlagsKeepingOpen(record, backup);
    swap(record.flags2, backup.flags2);
    swap(record.reevaluationGuard, backup.reevaluationGuard);
    record.swapExtras(backup);
    swap(record.dataSheetSerial, backup.dataSheetSerial);
    swap(record.dataSheetId, backup.dataSheetId);
    swap(record.name, backup.name);
    swap(record.category, backup.category);
    swap(record.varName, backup.varName);
    swap(record.baseLevel, backup.baseLevel);
    swap(record.levelText, backup.levelText);
    swap(record.value, backup.value);
    swap(record.cost, backup.cost);
    swap(record.costFormula, backup.costFormula);
    swap(record.totalCost, backup.totalCost);
    swap(record.notes, backup.notes);
    swap(record.requirement, backup.requirement);
}

void cancelItemEntry(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& record,
                     ItemRecord& backup, bool modified) {
    // The edited state's effects go with the edited options and adjustments,
    // before those are exchanged away.
    if (modified)
        applyItemEffects(sheet, list, record, false, record.value, record.totalCost, true);
    swapEntryContents(record, backup);
    if (!modified)
        return;
    if (record.isSublist()) {
        // For a sublist the effects go on first, then the children are repriced, and only then are
        // its own total and the list totals computed from the result.
        applyItemEffects(sheet, list, record, true, record.value, record.totalCost, true);
        repriceSublist(record);
        computeTotalCost(record);
        updateListTotals(record);
        return;
    }
    // The level was in force when the dialog opened: it is bound again
    // without asking the user about it a second time.
    const uint32_t quiet = record.flags & kItemQuiet;
    record.flags |= kItemQuiet;
    setItemValue(sheet, list, record, textOrEmpty(record.levelText), false, false);
    record.flags = (record.flags & ~kItemQuiet) | quiet;
}
