/*
 * Recomputes records from the bottom up and then the figures built on them. recalculateList sends
 * its top-level records through recalculateItem, which hands sublists to recalculateSublist; the
 * two call each other, so children are done before their parent. A record has its quiet flag set
 * while its level or cost is applied again, and gets its former flag back afterwards.
 */
#include "valuation/recalculation.h"

#include "itemtree/item_visitor.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"
#include "valuation/level_search.h"
#include "valuation/list_totals.h"

#include <string>

namespace {

SheetListRecord* listHolding(ItemRecord& item) {
    return item.list ? item.list : listOfItem(item);
}

// Sets the level text again with the record quiet, its quiet flag restored.
void setLevelQuietly(ItemRecord& record, bool reapply) {
    if (!record.sheet)
        return;
    const uint32_t quietBefore = record.flags & kItemQuiet;
    record.flags |= kItemQuiet;
    // A copy, because setItemValue works on the very record this text belongs to.
    const std::string level = textOrEmpty(record.levelText);
    setItemValue(*record.sheet, listHolding(record), record, level, reapply, false);
    // Puts back the quiet bit alone, so other flags changed by the call survive.
    record.flags = (record.flags & ~kItemQuiet) | quietBefore;
}

} // namespace

void recalculateSheet(CharacterSheet& sheet) {
    forEachSheetList(sheet, [&](SheetListRecord& list) { recalculateList(sheet, list); });
}

void recalculateList(CharacterSheet& sheet, SheetListRecord& list) {
    {
        // The block ends the deferral before the dependants and the list total are worked out.
        DeferredListUpdates deferred;
        for (ItemRecord* record = list.firstItem.get(); record; record = record->next.get())
            recalculateItem(*record);
    }
    reEvaluateTreeDependants(sheet, &list, list.firstItem.get());
    computeListTotal(sheet, list);
    invalidateListFooter(list);
}

void recalculateItem(ItemRecord& item) {
    if (item.isSublist()) {
        recalculateSublist(item);
        return;
    }
    computeItemModifiers(item);
    computeTotalCost(item);
    // An item with a cost variable is rechecked through that variable instead of having its level
    // set again.
    if (!item.costVariable) {
        setLevelQuietly(item, true);
        return;
    }
    const uint32_t quietBefore = item.flags & kItemQuiet;
    item.flags |= kItemQuiet;
    recheckItem(item.costVariable, item);
    item.flags = (item.flags & ~kItemQuiet) | quietBefore;
}

void recalculateSublist(ItemRecord& sublist) {
    for (ItemRecord* child = sublist.firstChild.get(); child; child = child->next.get())
        recalculateItem(*child);
    computeSublistTotal(sublist);
    computeItemModifiers(sublist);
    computeTotalCost(sublist);
    setLevelQuietly(sublist, false);
}
