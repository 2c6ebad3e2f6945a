#include "itemtree/item_compare.h"

#include "sheet/item_flag_table.h"

// The bits that describe the item rather than its state in a window or a
// run: the compared column of sheet/item_flags.def.
static constexpr uint32_t comparedFlagBits(int word) {
    uint32_t bits = 0;
    for (const ItemFlagRow& row : kItemFlagRows)
        if (row.compared && row.bits.word == word)
            bits |= row.bits.mask;
    return bits;
}
constexpr uint32_t kComparedFlags = comparedFlagBits(1);
constexpr uint32_t kComparedFlags2 = comparedFlagBits(2);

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
