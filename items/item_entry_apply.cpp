/*
 * Applies one typed value to an item and undoes it when a check says no. A typed level goes
 * straight to setItemValue; a typed cost is evaluated as an expression, stored, turned into a
 * level when a cost formula is active, and then bound through the same setItemValue. The list's
 * check comes last, because it judges the item as it stands with the new value. Item effects are
 * taken off with the old total and put on with the new one, so the order of these calls matters.
 */
#include "items/item_entry_apply.h"

#include "core/host.h"
#include "core/preferences.h"
#include "expr/expr_eval.h"
#include "rules/unsatisfied_requirements.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "valuation/adjustments.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_checks.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"
#include "valuation/level_search.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Clamps before the cast, since converting a double outside the int32_t range is undefined. The
// fraction is cut towards zero: 7.9 gives 7, -7.9 gives -7, 1e12 gives 2147483647, and NaN gives
// 0.
int32_t wholeNumberOf(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(std::fmax(low, std::fmin(high, value))));
}

bool hasOptionOfKind(const ItemRecord& item, int kind) {
    for (const OptionRecord* option = item.extras().options.get(); option;
         option = option->next.get()) {
        if (option->kind == kind)
            return true;
    }
    return false;
}

// The list's own check, asked after the item took the value: true when it
// holds or the user keeps the value anyway.
bool listCheckAccepts(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item) {
    // Without a list, or with the preference off, nothing is evaluated and the value is accepted.
    if (!list || !preferences().checkReq)
        return true;
    std::optional<std::string> message;
    checkListExpression(sheet, *list, message);
    if (!message)
        return true;
    const bool disallow = preferences().disallowIfNotSatisfied;
    const int answer = askUnacceptableValue(item, *message, disallow);
    // When unsatisfied values are disallowed, the answer makes no difference and the value is
    // refused; otherwise only answer 2 refuses it.
    return !disallow && answer != 2;
}

// Leaves cost untouched when evaluation fails or the result is neither an integer nor a real
// number.
bool evaluateCost(CharacterSheet& sheet, ItemRecord& item, const std::string& text, double& cost) {
    ExprValue value;
    if (evaluateForItem(sheet.symbols.get(), &item, nullptr, text, value) != 0)
        return false;
    if (value.isInteger())
        cost = value.integer();
    else if (value.isReal())
        cost = value.real();
    else
        return false;
    return true;
}

void setCost(ItemRecord& item, double cost) {
    item.cost = cost;
    computeTotalCost(item);
}

// The new cost's effects go, the old cost comes back, and the previous level
// is bound again: nothing found for the refused cost stays.
void restoreCostAndLevel(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                         double oldCost, const std::string& previousLevelText) {
    // The effects come off while the refused cost is still in the item, because they were applied
    // with that total. The distribution then runs backwards: if the entry went from 10 to 15, this
    // goes from 15 to 10.
    applyItemEffects(sheet, list, item, false, item.value, item.totalCost, false);
    const int32_t newTotal = wholeNumberOf(item.totalCost);
    setCost(item, oldCost);
    const int32_t oldTotal = wholeNumberOf(item.totalCost);
    if (newTotal != oldTotal && hasOptionOfKind(item, kOptionAdjDistCost))
        distAdj(item, kOptionAdjDistCost, -1, newTotal, oldTotal);
    setItemValue(sheet, list, item, previousLevelText, false, false);
}

int applyTypedLevel(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                    const ItemEntryInput& input, ItemEntryResult& result) {
    const ExprValue oldValue = item.value;
    if (!setItemValue(sheet, list, item, result.levelText, true, true))
        return 0;
    result.changed = compareValues(oldValue, item.value) != 0;
    if (listCheckAccepts(sheet, list, item))
        return 1;
    // The new level is already bound at this point, so a refusal has to bind the previous one
    // again.
    setItemValue(sheet, list, item, input.previousLevelText, true, false);
    return 0;
}

int applyTypedCost(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                   const ItemEntryInput& input, ItemEntryResult& result) {
    double cost = 0.0;
    if (!evaluateCost(sheet, item, input.costText, cost)) {
        showMessage("Illegal cost value: '%s'", input.costText.c_str());
        return 0;
    }
    const double oldCost = item.cost;
    const double oldTotal = item.totalCost;
    result.changed = cost != oldCost;
    setCost(item, cost);
    // The level found for the cost goes into result.levelText and is bound further down. If none
    // is found, only the cost has changed so far, so restoring it is enough and no effects need
    // undoing.
    if (activeCostFormula(item) && !costToLevel(item, result.levelText)) {
        setCost(item, oldCost);
        return 0;
    }

    // setItemValue redistributes the level options itself; the cost options
    // see no change there, the cost having moved already.
    applyItemEffects(sheet, list, item, false, item.value, oldTotal, false);
    const int32_t newTotal = wholeNumberOf(item.totalCost);
    // Only whole totals count: a change from 10.2 to 10.9 is 10 both times and distributes
    // nothing.
    if (newTotal != wholeNumberOf(oldTotal) && hasOptionOfKind(item, kOptionAdjDistCost))
        distAdj(item, kOptionAdjDistCost, -1, wholeNumberOf(oldTotal), newTotal);
    applyItemEffects(sheet, list, item, true, item.value, item.totalCost, false);

    // The list's check is asked only once the item's own check has passed; a refusal by either one
    // leads to the same full restore.
    if (setItemValue(sheet, list, item, result.levelText, true, true) &&
        listCheckAccepts(sheet, list, item))
        return 1;
    restoreCostAndLevel(sheet, list, item, oldCost, input.previousLevelText);
    return 0;
}

} // namespace

int applyItemEntry(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                   const ItemEntryInput& input, ItemEntryResult& result) {
    result.changed = false;
    // The default also matters for a typed cost: without an active cost formula, this level text
    // is the one bound again after the cost changes.
    result.levelText = input.levelText.empty() ? "0" : input.levelText;
    const int taken = input.focus == EntryField::cost
                          ? applyTypedCost(sheet, list, item, input, result)
                          : applyTypedLevel(sheet, list, item, input, result);
    if (!taken)
        result.levelText = input.previousLevelText;
    return taken;
}
