/*
 * Compares two items from the cheap tests to the costly ones: kind and masked flags, numbers,
 * texts, then the option chain and alternative formats. Computed results such as value and
 * totalCost are not looked at, nor are the children, so two sublists with different contents can
 * be equal.
 */
#include "itemtree/item_compare.h"

#include "sheet/item_flag_table.h"

// The bits that describe the item rather than its state in a window or a
// run: the compared column of sheet/item_flags.def.
static constexpr uint32_t comparedFlagBits(int word) {
    // Evaluated at compile time, so a flag joins the comparison through its table row alone. Rows
    // with masks 1 and 4 marked as compared give 5; a row for the other word is passed over.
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
    // Both must have run out together: chains of two and three options end with b still set and
    // are unequal. Order counts too, as options are paired by position.
    return !a && !b;
}

bool itemsEqual(const ItemRecord& a, const ItemRecord& b) {
    if (a.kind != b.kind || (a.flags & kComparedFlags) != (b.flags & kComparedFlags) ||
        (a.flags2 & kComparedFlags2) != (b.flags2 & kComparedFlags2))
        return false;
    if (a.baseLevel != b.baseLevel || a.cost != b.cost || a.dataSheetId != b.dataSheetId ||
        a.extras().autoId != b.extras().autoId || a.extras().autoParent != b.extras().autoParent ||
        a.extras().dialogWidth != b.extras().dialogWidth ||
        a.extras().dialogHeight != b.extras().dialogHeight)
        return false;
    if (a.name != b.name || a.extras().sourceName != b.extras().sourceName ||
        a.category != b.category || a.extras().className != b.extras().className ||
        a.extras().lookupArray != b.extras().lookupArray ||
        a.extras().format != b.extras().format ||
        a.extras().shortFormat != b.extras().shortFormat || a.varName != b.varName ||
        a.extras().checkExp != b.extras().checkExp || a.extras().checkMsg != b.extras().checkMsg ||
        a.levelText != b.levelText || a.extras().defaultText != b.extras().defaultText ||
        a.extras().defaultCostFormula != b.extras().defaultCostFormula ||
        a.extras().alias != b.extras().alias || a.notes != b.notes ||
        a.extras().script != b.extras().script ||
        a.extras().totalCostFormula != b.extras().totalCostFormula ||
        a.costFormula != b.costFormula)
        return false;
    // For sublists these three texts are ignored. The kinds are equal by now, so asking one of the
    // two is enough.
    if (!a.isSublist() &&
        (a.extras().adjustments != b.extras().adjustments || a.requirement != b.requirement ||
         a.extras().autoItems != b.extras().autoItems))
        return false;
    return optionChainsEqual(a.extras().options.get(), b.extras().options.get()) &&
           a.extras().altFormats == b.extras().altFormats;
}
