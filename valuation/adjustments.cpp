/*
 * Turns an item's options and its own adjustment text into plain text for applyAdjustmentText, and
 * divides totals among options that share one. Options come first, then the item's text, then, if
 * asked, its direct children. Adding and removing take the same path, and an undo is matched by
 * the text it produces. Values and costs must therefore be the same at removal as at application,
 * and a change to them has to come between removing with the old ones and adding with the new.
 */
#include "valuation/adjustments.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/tokenizer.h"
#include "core/whole_word.h"
#include "expr/expr_errors.h"
#include "expr/symbol_table.h"
#include "expr/value_numbers.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "valuation/category_bonus.h"
#include "valuation/item_references.h"
#include "valuation/option_values.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Longer value texts are cut to this, both those put in for "x" and those stored for a one-shot
// value.
constexpr std::size_t kMaxValueText = 511;
constexpr std::size_t kMaxVariableName = 63;
// With more sharing options than this, distAdj shows a message and changes none of them.
constexpr std::size_t kMaxDistributed = 20;

bool isAdjustmentKind(int32_t kind) {
    return kind == kOptionAdj || kind == kOptionAdjDistLevel || kind == kOptionAdjDistCost;
}

// Everything that starts with "?+0" is off, "?+1" is not; the size is tested before the third
// character is read.
bool isSwitchedOff(const std::string& value) {
    return value.size() > 2 && value.compare(0, 2, "?+") == 0 && value[2] == '0';
}

// Applied and removed alike, so that what is applied is always removed.
bool takesPart(const OptionRecord& option) {
    return hasText(option.expression) && isAdjustmentKind(option.kind) &&
           !isSwitchedOff(textOrEmpty(option.value));
}

void cutText(std::string& text, std::size_t size) {
    if (text.size() > size)
        text.resize(size);
}

// A "?@" value is computed once, the first time the adjustments are applied.
void settleOneShotValue(ItemRecord& item, OptionRecord& option) {
    const std::string& value = textOrEmpty(option.value);
    if (value.compare(0, 2, "?@") != 0)
        return;
    const std::string expression = value.substr(2);
    ExprValue result;
    // On an error the "?@" text stays, so the next call tries again.
    if (evaluateForItemText(&item, nullptr, expression, result) < 0) {
        showExprError(expression.c_str());
        return;
    }
    std::string text;
    formatValueToString(result, text);
    cutText(text, kMaxValueText);
    // The result replaces the expression, so later calls find a plain value and removal works with
    // the value that was applied.
    option.value = std::move(text);
}

// Cuts toward zero, so -2.7 gives -2. NaN and values out of range are handled first because
// converting them is undefined in C++.
int32_t truncateToInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t readInteger(const ItemText& text) {
    int value = 0;
    if (text && parseSignedInteger(text->c_str(), value) != nullptr)
        return value;
    return 0;
}

// Results are gathered here and written to the options only at the end, so giving up halfway
// changes nothing. Until then newValue is counted against the magnitude of the new total, without
// its sign.
struct DistributionEntry {
    OptionRecord* option;
    int64_t oldValue;
    int64_t newValue;
    // What truncation cut off; the largest fractions get the units left over.
    double fraction;
};

} // namespace

void applyOptionAdjustment(ItemRecord& item, const OptionRecord& option,
                           const ExprSymbol* valueVariable, double itemCost, bool adding,
                           const ExprValue* itemValue) {
    if (item.sheet == nullptr || !hasText(option.expression))
        return;
    std::string text = *option.expression;
    std::string resolved;
    const char* itemRef = hasText(option.itemRef) ? option.itemRef->c_str() : nullptr;
    if (!resolveOptionValue(&item, option.kind, itemRef, textOrEmpty(option.value), &resolved,
                            nullptr, nullptr, nullptr))
        return;
    cutText(resolved, kMaxValueText);
    // "x" goes first, so a "c", "@v@" or "v" that comes in with the resolved value is replaced by
    // the steps after it.
    replaceWholeWord(text, "x", resolved);
    replaceWholeWord(text, "c", formatNumber(itemCost));
    if (itemValue != nullptr) {
        std::string valueText;
        formatValueToString(*itemValue, valueText);
        replaceWholeWord(text, "@v@", valueText);
    }
    if (valueVariable != nullptr)
        replaceWholeWord(text, "v",
                         std::string(valueVariable->name.view().substr(0, kMaxVariableName)));
    if (!expandItemReferences(&item, text))
        return;
    // "x" has already been replaced above, so the value passed along is just 0.
    applyAdjustmentText(*item.sheet, item, adding, text, 0);
}

// To remove, pass the value and cost the adjustments were applied with; they become part of the
// text.
void applyItemAdjustments(ItemRecord& item, bool adding, const ExprValue& value, double totalCost,
                          bool recurse) {
    // Options and adjustments live in the extras: a record without them
    // (with no children to visit) has nothing to apply.
    if ((!item.hasExtras() && !(recurse && item.isSublist())) || skipsAdjustments(item) ||
        item.sheet == nullptr)
        return;
    for (OptionRecord* option = item.extras().options.get(); option != nullptr;
         option = option->next.get()) {
        // Done for options of every kind, and before takesPart reads the value.
        settleOneShotValue(item, *option);
        if (takesPart(*option))
            applyOptionAdjustment(item, *option, item.valueVariable, totalCost, adding, &value);
    }
    // Here "v" is the item's own variable name, and "x" is left for applyAdjustmentText, which
    // puts in the value as an integer.
    if (hasText(item.extras().adjustments)) {
        std::string text = *item.extras().adjustments;
        if (hasText(item.varName))
            replaceWholeWord(text, "v", *item.varName);
        replaceWholeWord(text, "c", formatNumber(totalCost));
        if (expandItemReferences(&item, text))
            applyAdjustmentText(*item.sheet, item, adding, text, valueAsInt(value));
        else
            showMessageCaption(nullptr, "Error", kMessageExclamation,
                               "There was an error replacing the options in the adjustments "
                               "for %s",
                               textOrEmpty(item.name).c_str());
    }
    if (recurse && item.isSublist()) {
        // Each child uses its own value and cost, and the false stops the descent after one level.
        for (ItemRecord* child = item.firstChild.get(); child != nullptr; child = child->next.get())
            applyItemAdjustments(*child, adding, child->value, child->totalCost, false);
    }
}

// Scales the options of one kind from the old total to the new one in whole numbers. Values 3, 2,
// 2 going from 7 to 10 scale to 4.29, 2.86, 2.86 and are cut to 4, 2, 2; the two missing units go
// to the largest fractions, giving 4, 3, 3.
void distAdj(ItemRecord& item, int kind, int keepIndex, int32_t oldTotal, int32_t newTotal) {
    int64_t t1 = newTotal;
    int64_t t0 = oldTotal;
    // Signs are split off so that the shares are worked out on magnitudes; 64 bits also hold the
    // magnitude of the lowest 32-bit total.
    const int64_t s1 = t1 < 0 ? -1 : 1;
    const int64_t s0 = t0 < 0 ? -1 : 1;
    t1 = std::llabs(t1);
    t0 = std::llabs(t0);
    // With no old total, shares are taken of the new one: a 4 out of a new total of 10 stays 4.
    if (t0 == 0)
        t0 = t1;

    std::vector<DistributionEntry> entries;
    int64_t sum = 0;
    bool allZero = true;
    int index = 0;
    for (OptionRecord* option = item.extras().options.get(); option != nullptr;
         option = option->next.get(), ++index) {
        // keepIndex counts options of every kind, and -1 keeps none out.
        if (index == keepIndex || option->kind != kind)
            continue;
        if (entries.size() == kMaxDistributed) {
            showMessage("%s", "distAdj: error -- too many distributed adjustments");
            return;
        }
        int64_t oldValue = readInteger(option->value);
        double share = t0 != 0 ? static_cast<double>(s0 * oldValue) / static_cast<double>(t0) : 0.0;
        double exact = static_cast<double>(t1) * share;
        double whole = std::trunc(exact);
        int64_t newValue = std::min(static_cast<int64_t>(whole), t1);
        sum += newValue;
        entries.push_back({option, oldValue, newValue, exact - whole});
        if (oldValue != 0)
            allZero = false;
    }
    if (entries.empty())
        return;
    // There are no proportions to keep, so the total is split evenly: 10 among three gives 3 each,
    // and the first in order gets the unit left over.
    if (allZero) {
        const double exact = static_cast<double>(t1) / static_cast<double>(entries.size());
        const double whole = std::trunc(exact);
        for (DistributionEntry& entry : entries) {
            entry.newValue = static_cast<int64_t>(whole);
            entry.fraction = exact - whole;
        }
        sum = static_cast<int64_t>(entries.size()) * static_cast<int64_t>(whole);
    }
    // Ties keep the order of the options.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DistributionEntry& a, const DistributionEntry& b) {
                         return a.fraction > b.fraction;
                     });
    for (DistributionEntry& entry : entries) {
        if (sum >= t1)
            break;
        ++entry.newValue;
        ++sum;
    }
    // The new total's sign comes back here, and an option whose number did not change keeps its
    // text as it was.
    for (DistributionEntry& entry : entries) {
        int64_t newValue = entry.newValue * s1;
        if (newValue != entry.oldValue)
            entry.option->value = std::to_string(newValue);
    }
}

// Limits a value to the total it shares. For a total of 10, -3 becomes "0" and 12 becomes "10",
// while 4 stays if another option can take the rest; an only option gets the whole 10.
void clampDistributedValue(int kind, int32_t total, const ItemRecord& item, std::string& value) {
    int typed = 0;
    parseSignedInteger(value.c_str(), typed);
    if ((typed < 0) != (total < 0)) {
        value.assign(1, '0'); // not = "0": GCC 12 warns falsely (-Wrestrict)
        return;
    }
    int members = 0;
    for (const OptionRecord* option = item.extras().options.get(); option != nullptr;
         option = option->next.get()) {
        if (option->kind == kind)
            ++members;
    }
    bool beyond = total >= 0 ? typed > total : typed < total;
    if (members <= 1 || beyond)
        value = std::to_string(total);
}

// Call this once item.totalCost holds the new cost, with oldCost being the one the options were
// last applied with.
void redistributeCostOptions(ItemRecord& item, double oldCost, bool reapply) {
    if (item.totalCost == oldCost)
        return;
    bool hasCostOption = false;
    for (const OptionRecord* option = item.extras().options.get(); option != nullptr;
         option = option->next.get())
        hasCostOption = hasCostOption || option->kind == kOptionAdjDistCost;
    if (!hasCostOption)
        return;
    auto applyCostOptions = [&item](bool adding, double cost) {
        for (const OptionRecord* option = item.extras().options.get(); option != nullptr;
             option = option->next.get()) {
            if (option->kind == kOptionAdjDistCost && takesPart(*option))
                applyOptionAdjustment(item, *option, item.valueVariable, cost, adding, nullptr);
        }
    };
    // Has to come before distAdj, which rewrites the option values that the removal text is built
    // from.
    if (reapply)
        applyCostOptions(false, oldCost);
    // Only whole units are shared out, so a cost of 12.75 counts as 12.
    distAdj(item, kOptionAdjDistCost, -1, truncateToInt(oldCost), truncateToInt(item.totalCost));
    // Applied with the cost they will be removed with.
    if (reapply)
        applyCostOptions(true, item.totalCost);
}
