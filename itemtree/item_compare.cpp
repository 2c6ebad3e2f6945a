#include "itemtree/item_compare.h"

// The bits that describe the item rather than its run-time state; the open
// state, "sort" and "usedefvarname" are left out on purpose.
constexpr uint32_t kComparedFlags =
    kItemUseDefault | kItemExcluded | kItemAutoAdded | kItemDontMarkAuto | kItemGeneric |
    kItemEditDlgMask | kItemAddAsList | kItemAutoChargeCost | kItemUniqueVar | kItemKeepCost |
    kItemRandMask | kItemInheritOpts | kItemSetListCost | kItemChildCostsSeparate;
constexpr uint32_t kComparedFlags2 =
    kItem2AddWholeList | kItem2DeleteAuto | kItem2NoAutoDup | kItem2DefBased | kItem2DefBaseable |
    kItem2NoViolation | kItem2DupExpected | kItem2See | kItem2PriorityMask | kItem2CheckOnInsert |
    kItem2NoCheckOnInsert | kItem2NoAdj | kItem2NoPrereq | kItem2DisallowSat;

static bool optionChainsEqual(const OptionRecord* a, const OptionRecord* b) {
    for (; a && b; a = a->next.get(), b = b->next.get())
        if (!optionsEqual(*a, *b))
            return false;
    return !a && !b;
}

bool itemsEqual(const ItemRecord& a, const ItemRecord& b) {
    if (a.kind != b.kind || (a.flags & kComparedFlags) != (b.flags & kComparedFlags) ||
        (a.flags2 & kComparedFlags2) != (b.flags2 & kComparedFlags2))
        return false;
    if (a.baseLevel != b.baseLevel || a.cost != b.cost || a.dataSheetId != b.dataSheetId ||
        a.autoId != b.autoId || a.autoParent != b.autoParent || a.dialogWidth != b.dialogWidth ||
        a.dialogHeight != b.dialogHeight)
        return false;
    if (a.name != b.name || a.sourceName != b.sourceName || a.category != b.category ||
        a.className != b.className || a.lookupArray != b.lookupArray || a.format != b.format ||
        a.shortFormat != b.shortFormat || a.varName != b.varName || a.checkExp != b.checkExp ||
        a.checkMsg != b.checkMsg || a.levelText != b.levelText || a.defaultText != b.defaultText ||
        a.defaultCostFormula != b.defaultCostFormula || a.alias != b.alias || a.notes != b.notes ||
        a.script != b.script || a.totalCostFormula != b.totalCostFormula ||
        a.costFormula != b.costFormula)
        return false;
    if (!a.isSublist() && (a.adjustments != b.adjustments || a.requirement != b.requirement ||
                           a.autoItems != b.autoItems))
        return false;
    return optionChainsEqual(a.options.get(), b.options.get()) && a.altFormats == b.altFormats;
}
