#include "items/item_entry_backup.h"

#include "core/messages.h"
#include "itemtree/item_copy.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"
#include "valuation/list_totals.h"

#include <utility>

namespace {

// What the copies leave out or fill in, put back as the record holds it.
void keepCopiedTextsExact(const ItemRecord& record, ItemRecord& backup) {
    backup.sourceName = record.sourceName;
    backup.basedOnId = record.basedOnId;
    if (!record.isSublist())
        return;
    backup.lookupArray = record.lookupArray;
    backup.varName = record.varName;
    backup.checkMsg = record.checkMsg;
    backup.levelText = record.levelText;
    backup.defaultText = record.defaultText;
    backup.defaultCostFormula = record.defaultCostFormula;
}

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
    if (sublist.options || sublist.hasFlag(kItemSetListCost) || parentPassesOn) {
        computeItemModifiers(sublist);
        if (!inherits)
            recalculateSublistCosts(sublist);
    }
    if (sublist.hasFlag(kItemSetListCost))
        recheckChildren(sublist);
}

} // namespace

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

void swapEntryContents(ItemRecord& record, ItemRecord& backup) {
    using std::swap;
    swap(record.kind, backup.kind);
    swapFlagsKeepingOpen(record, backup);
    swap(record.flags2, backup.flags2);
    swap(record.reevaluationGuard, backup.reevaluationGuard);
    swap(record.dialogWidth, backup.dialogWidth);
    swap(record.dialogHeight, backup.dialogHeight);
    swap(record.dataSheetSerial, backup.dataSheetSerial);
    swap(record.dataSheetId, backup.dataSheetId);
    swap(record.name, backup.name);
    swap(record.sourceName, backup.sourceName);
    swap(record.sourceCategory, backup.sourceCategory);
    swap(record.category, backup.category);
    swap(record.className, backup.className);
    swap(record.lookupArray, backup.lookupArray);
    swap(record.script, backup.script);
    swap(record.format, backup.format);
    swap(record.shortFormat, backup.shortFormat);
    swap(record.varName, backup.varName);
    swap(record.checkExp, backup.checkExp);
    swap(record.checkMsg, backup.checkMsg);
    swap(record.baseLevel, backup.baseLevel);
    swap(record.levelText, backup.levelText);
    swap(record.defaultText, backup.defaultText);
    swap(record.defaultCostFormula, backup.defaultCostFormula);
    swap(record.value, backup.value);
    swap(record.cost, backup.cost);
    swap(record.costFormula, backup.costFormula);
    swap(record.multiplier, backup.multiplier);
    swap(record.additions, backup.additions);
    swap(record.auxiliaryCost, backup.auxiliaryCost);
    swap(record.totalCost, backup.totalCost);
    swap(record.totalCostFormula, backup.totalCostFormula);
    swap(record.childrenTotal, backup.childrenTotal);
    swap(record.notes, backup.notes);
    swap(record.options, backup.options);
    swap(record.adjustments, backup.adjustments);
    swap(record.requirement, backup.requirement);
    swap(record.autoItems, backup.autoItems);
    swap(record.alias, backup.alias);
    swap(record.autoId, backup.autoId);
    swap(record.autoParent, backup.autoParent);
    swap(record.basedOnId, backup.basedOnId);
    swap(record.altFormats, backup.altFormats);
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
