/*
 * Converts between an item's level and its cost, and looks for levels that the item's check
 * accepts. Both conversions put a level into the active cost formula as text and evaluate it for
 * the item; going from cost to level has no inverse formula, so it tries level after level. The
 * check searches call checkItemValue, where a positive result accepts, 0 refuses and a negative
 * one means the check itself failed. recheckItem joins the parts: it searches for an accepted
 * level and then hands it to moveItemToLevel, which sets it through setItemValue.
 */
#include "valuation/level_search.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/whole_word.h"
#include "expr/expr_eval.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "valuation/item_checks.h"
#include "valuation/item_values.h"
#include "valuation/list_totals.h"

#include <algorithm>
#include <new>
#include <string>

namespace {

constexpr int kCostSearchAttempts = 200;
constexpr int kNearestSearchAttempts = 200;
constexpr int kStepAttempts = 50;
// Formulas are cut to these lengths before their tokens are replaced, so the text evaluated may
// still grow longer.
constexpr std::size_t kCostForLevelFormulaLength = 255;
constexpr std::size_t kCostToLevelFormulaLength = 511;

int attemptsOf(const CharacterSheet* sheet, int fallback) {
    return sheet != nullptr && sheet->maxAttempts > 0 ? sheet->maxAttempts : fallback;
}

double itemBonus(const ItemRecord& item) {
    double bonus = 0.0;
    getSymbolBonus(item.valueVariable, bonus);
    return bonus;
}

// A negative number in parentheses, so that it stays one operand wherever
// the formula puts it.
std::string operandText(const std::string& number) {
    return !number.empty() && number[0] == '-' ? "(" + number + ")" : number;
}

// Returns 0 only when evaluation fails. A result that is no number after forceDouble counts as
// cost 0 and still returns 1.
int evaluateCost(ItemRecord& item, const std::string& text, double& cost) {
    SymbolTable* table = item.sheet != nullptr ? item.sheet->symbols.get() : nullptr;
    ExprValue value;
    if (evaluateForItem(table, &item, nullptr, text, value) < 0) {
        showMessage("Can't parse formula!");
        return 0;
    }
    forceDouble(value);
    cost = value.isReal() ? value.real() : 0.0;
    return 1;
}

// Accepted unless the check refuses; a failing check does not stop a search.
bool acceptedLevel(ItemRecord& item, double level) {
    return item.sheet == nullptr ||
           checkItemValue(*item.sheet, item, formatNumber(level), nullptr) != 0;
}

// The active cost formula of one item with its level tokens replaced.
class CostFormula {
  public:
    explicit CostFormula(const ItemRecord& item) : bonus_(itemBonus(item)) {
        if (const std::string* formula = activeCostFormula(item))
            text_ = formula->substr(0, kCostToLevelFormulaLength);
    }

    // The formula at level; false when it does not depend on the level.
    bool at(double level, std::string& out) const {
        // The marked tokens go first, so the search for a bare x runs on text they have already
        // left. With level 5 and bonus 2, "&x" becomes 2, "~x" 3 and "x" 5; a level of -3 is
        // written "(-3)".
        out = text_;
        int count = replaceWholeWord(out, "&x", std::to_string(static_cast<int>(bonus_)));
        count += replaceWholeWord(out, "~x", operandText(formatNumber(level - bonus_)));
        count += replaceWholeWord(out, "x", operandText(formatNumber(level)));
        return count > 0;
    }

  private:
    double bonus_;
    std::string text_;
};

} // namespace

int costForLevel(CharacterSheet& /*sheet*/, ItemRecord& item, int level, double& cost) {
    const std::string* formula = activeCostFormula(item);
    if (formula == nullptr)
        return 0;
    std::string text = formula->substr(0, kCostForLevelFormulaLength);
    // With level 5 and bonus 2, both "x" and "~x" become 3 here, unlike in CostFormula, where "x"
    // is the full level.
    const int bonus = static_cast<int>(itemBonus(item));
    // The formula's own level is the level less the bonus, whichever form
    // of x names it; "&x" is the bonus itself.
    const std::string own = operandText(std::to_string(level - bonus));
    replaceWholeWord(text, "&x", operandText(std::to_string(bonus)));
    replaceWholeWord(text, "~x", own);
    replaceWholeWord(text, "x", own);
    return evaluateCost(item, text, cost);
}

// Walks in steps of 1 from the current value towards the target cost, then from the start the
// other way, then tries the cost itself as the level. With formula x*2, value 3 and cost 10, level
// 4 gives 8 and level 5 gives 10, so the result is "5". A formula without level tokens returns the
// current value unchanged.
int costToLevel(ItemRecord& item, std::string& levelText) {
    const int attempts = attemptsOf(item.sheet, kCostSearchAttempts);
    const double target = item.cost;
    ExprValue current = item.value;
    forceDouble(current);
    const double start = current.isReal() ? current.real() : 0.0;
    levelText = formatNumber(start);

    const CostFormula formula(item);
    std::string text;
    if (!formula.at(start, text))
        return 1;
    double startCost = 0.0;
    if (!evaluateCost(item, text, startCost))
        return 0;

    double level = start;
    int direction = startCost <= target ? 1 : -1;
    double previous = startCost;
    double low = startCost;
    double high = startCost;
    const bool startAccepted = acceptedLevel(item, level);
    bool accepted = startAccepted;
    int pass = 1;
    int count = 0;
    bool passOver = false;
    for (;;) {
        // Can only succeed for the start level: a later accepted level with the right cost leaves
        // the loop further down.
        if (previous == target && accepted)
            break;
        if (++count > attempts || passOver) {
            passOver = false;
            count = 0;
            if (pass == 1) {
                pass = 2;
                level = start;
                direction = -direction;
                previous = startCost;
                accepted = startAccepted;
            } else if (pass == 2) {
                // A last try at the cost itself: formulas like x or x*1.
                pass = 3;
                level = target;
                direction = 0;
                // Direction 0 and a pass already marked over allow exactly one evaluation before
                // the search gives up.
                passOver = true;
            } else {
                // No pair of costs around the target was found and a level was refused: the start
                // level stays in levelText and no message appears.
                if (low == high && !accepted)
                    return 1;
                showMessageCaption(nullptr, "Can't Adjust Level", kMessageExclamation | kMessageOk,
                                   "Can't find level for %s at cost %s. Try %s or %s.",
                                   textOrEmpty(item.name).c_str(), formatNumber(target).c_str(),
                                   formatNumber(low).c_str(), formatNumber(high).c_str());
                return 0;
            }
        }
        level += direction;
        formula.at(level, text);
        double cost = 0.0;
        if (!evaluateCost(item, text, cost))
            return 0;
        if (!acceptedLevel(item, level)) {
            accepted = false;
            continue;
        }
        if (cost == target)
            break;
        // The cost has passed the target, so this pass ends. The first pass keeps the costs on
        // either side for the message: with x*2, value 3 and cost 9 it offers 8 and 10.
        if ((direction < 0 && cost < target) || (direction > 0 && cost > target)) {
            passOver = true;
            if (pass == 1) {
                low = previous;
                high = cost;
            }
        }
        previous = cost;
    }
    levelText = formatNumber(level);
    return 1;
}

// The sign of step gives the direction: value 4 with step -2 tries 2, 0, -2 and so on. Without a
// check the first candidate is returned untested.
int stepToAcceptedValue(CharacterSheet& sheet, ItemRecord& item, int value, int step) {
    const int first = value + step;
    if (!hasText(item.extras().checkExp))
        return first;
    const int attempts = attemptsOf(&sheet, kStepAttempts);
    int candidate = first;
    for (int n = 0; n < attempts; ++n, candidate += step) {
        int result = checkItemValue(sheet, item, std::to_string(candidate), nullptr);
        if (result > 0)
            return candidate;
        if (result < 0)
            return first;
    }
    return first;
}

// The whole upward range comes before any lower level. With base 10 and 3 attempts the order is
// 10, 11, 12, 13, 9, 8, 7, so an accepted 13 wins over an accepted 9.
int findNearestAcceptedLevel(CharacterSheet& sheet, ItemRecord& item, int& level) {
    const int attempts = attemptsOf(&sheet, kNearestSearchAttempts);
    const int base = static_cast<int>(item.baseLevel);
    level = base;
    // base, base + 1 ... base + M, then base - 1 ... base - M
    for (int k = 0; k <= 2 * attempts; ++k) {
        const int candidate = k <= attempts ? base + k : base - (k - attempts);
        int result = checkItemValue(sheet, item, std::to_string(candidate), nullptr);
        if (result < 0)
            return 0;
        if (result > 0) {
            item.flags |= kItemNearestLevel;
            level = candidate;
            return 1;
        }
    }
    return 0;
}

int recheckItem(ExprSymbol* costVariable, ItemRecord& item) {
    if (!hasText(item.extras().checkExp))
        return 1;
    if (item.sheet == nullptr)
        return 0;
    const bool wasFailed = item.hasFlag2(kItem2CheckFailed);
    int level = 0;
    if (findNearestAcceptedLevel(*item.sheet, item, level)) {
        moveItemToLevel(costVariable, item, level);
        return 1;
    }
    // The checks made by the search can change the failed mark, and the line is redrawn only if
    // they did. After a successful move, moveItemToLevel has already redrawn it.
    if (wasFailed != item.hasFlag2(kItem2CheckFailed))
        redrawItemLine(item);
    return 0;
}

void moveItemToLevel(ExprSymbol* costVariable, ItemRecord& item, int level) {
    if (item.sheet == nullptr)
        return;
    ChangeCallback callback = nullptr;
    void* argument = nullptr;
    if (costVariable != nullptr) {
        getChangeCallback(costVariable, callback, argument);
        setChangeCallback(costVariable, nullptr, nullptr);
    }
    const uint32_t quiet = item.flags & kItemQuiet;
    item.flags |= kItemQuiet;
    // Catching the memory failure here lets the quiet flag and the callback be restored below.
    try {
        const ItemText previous = item.levelText;
        item.levelText = std::to_string(level);
        // The level goes in without another check; when it is not taken, the old text is put back.
        if (!setItemValue(*item.sheet, item.list, item, *item.levelText, true, false))
            item.levelText = previous;
    } catch (const std::bad_alloc&) {
        showMessage("Insufficient memory.");
    }
    // Restores only the quiet bit to what it was, keeping other flags that setItemValue changed.
    item.flags = (item.flags & ~kItemQuiet) | quiet;
    // Binding may have replaced the variable; only the one still in place
    // gets its callback back.
    if (costVariable != nullptr && item.costVariable == costVariable)
        setChangeCallback(costVariable, callback, argument);
    redrawItemLine(item);
}
