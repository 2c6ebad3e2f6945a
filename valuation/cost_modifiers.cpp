/*
 * Turns an item's modifier options into a multiplier, additions and an auxiliary cost, and applies
 * these to its base cost. computeItemModifiers gathers them from the item and from parents that
 * pass their options on, and stores them in the item's extras. computeTotalCost reads them from
 * there, so it has to run afterwards; recalculateSublistCosts keeps that order for each child
 * before it totals the sublist. Modifier texts are read and written by parseModifierValue and
 * formatModifierFraction, and the describe functions make the text shown for an option. Nested
 * gatherings share one stack of options in progress.
 */
#include "valuation/cost_modifiers.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/number_text.h"
#include "core/tokenizer.h"
#include "core/whole_word.h"
#include "expr/expr_errors.h"
#include "expr/value_numbers.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "valuation/item_references.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"
#include "valuation/list_totals.h"
#include "valuation/option_values.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr unsigned char kMultiplicationSign = 215;

// The options whose modifiers are being gathered right now: an option whose
// evaluation needs its own item's modifiers again stops there instead of
// recursing without end.
std::vector<const OptionRecord*> optionsInProgress;

// One slot of optionsInProgress for each gathering under way. The destructor cuts the stack back
// to its depth at the start, so every return path gives the slot up. Frames must end in the
// reverse order of their start, which holds for local variables.
class AccumulationFrame {
  public:
    AccumulationFrame() : depth_(optionsInProgress.size()) { optionsInProgress.push_back(nullptr); }
    ~AccumulationFrame() { optionsInProgress.resize(depth_); }
    AccumulationFrame(const AccumulationFrame&) = delete;
    AccumulationFrame& operator=(const AccumulationFrame&) = delete;
    // The slot is found by index, because a nested gathering may make the vector move its
    // elements.
    void workOn(const OptionRecord* option) { optionsInProgress[depth_] = option; }

  private:
    std::size_t depth_;
};

// Looks through the slots of all gatherings, outer ones included, since the cycle usually closes
// several calls further in. Slots still null match no option.
bool inProgress(const OptionRecord* option) {
    for (const OptionRecord* running : optionsInProgress)
        if (running == option)
            return true;
    return false;
}

const char* itemRefOf(const OptionRecord& option) {
    return option.itemRef ? option.itemRef->c_str() : nullptr;
}

// Fraction character (188-190) as numerator and denominator.
bool fractionOfChar(char c, double& numerator, double& denominator) {
    // The cast matters where char is signed: the character codes would be negative and match no
    // case. For other characters numerator and denominator stay untouched, which
    // parseModifierValue relies on.
    switch (static_cast<unsigned char>(c)) {
    case kQuarterChar:
        numerator = 1;
        denominator = 4;
        return true;
    case kHalfChar:
        numerator = 1;
        denominator = 2;
        return true;
    case kThreeQuartersChar:
        numerator = 3;
        denominator = 4;
        return true;
    default:
        return false;
    }
}

// Digits with an optional point and digits, starting with a digit or a
// point; the position after them, or null.
const char* readDecimal(const char* text, double& number) {
    const char* p = text;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        ++p;
        digits = true;
    }
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') {
            ++p;
            digits = true;
        }
    }
    if (!digits)
        return nullptr;
    number = parseDecimal(std::string(text, p).c_str());
    return p;
}

const char* skipBlanks(const char* p) {
    while (*p == ' ')
        ++p;
    return p;
}

// A modifier from the expression or, without one, from the resolved value.
bool modifierValue(ItemRecord& item, const OptionRecord& option, const std::string& resolved,
                   const char* text, double& value) {
    // An expression takes precedence over the value's own text. It receives the full resolved
    // value, whereas text may already start behind a multiplication sign.
    if (hasText(option.expression))
        return evaluateOptionExpression(item, option, resolved, value) != 0;
    int sign;
    double whole, numerator, denominator;
    return parseModifierValue(text, &value, sign, whole, numerator, denominator) != 0;
}

// The auxiliary cost of one option: 1 with cost set (0 without an
// expression), 0 after a message.
int auxiliaryCostOf(ItemRecord& item, const OptionRecord& option, const std::string& resolved,
                    double& cost) {
    cost = 0.0;
    if (!option.expression)
        return 1;
    std::string formula = *option.expression;
    // The value stands for "x" here, not for "o" as in evaluateOptionExpression: "x*3" with the
    // value 5 costs 15.
    replaceWholeWord(formula, "x", resolved);
    ExprValue result;
    if (evaluateForItemText(&item, nullptr, formula, result) < 0) {
        showExprError(formula.c_str());
        return 0;
    }
    if (!result.isInteger() && !result.isReal()) {
        showMessage("Bad value type");
        return 0;
    }
    cost = valueAsDouble(result);
    return 1;
}

// Adds one option to the totals; 0 after a message ends the accumulation.
int accumulateOption(ItemRecord& item, const OptionRecord& option, ModifierTotals& totals) {
    // An unresolved value becomes empty text. Without an expression it then cannot be read and
    // falls back to the neutral value of its kind.
    std::string resolved;
    if (!resolveOptionValue(&item, option.kind, itemRefOf(option), textOrEmpty(option.value),
                            &resolved, nullptr, nullptr, nullptr))
        resolved.clear();
    double value = 0.0;
    switch (option.kind) {
    case kOptionFrac:
        if (!modifierValue(item, option, resolved, resolved.c_str(), value))
            value = 0.0;
        // Negative fractions are kept as a positive size: -1/4 adds 0.25 to negativeFractions,
        // which later divides the cost.
        if (value >= 0)
            totals.positiveFractions += value;
        else
            totals.negativeFractions -= value;
        return 1;
    case kOptionMult: {
        const char* text = resolved.c_str();
        if (*text == '*' || static_cast<unsigned char>(*text) == kMultiplicationSign)
            ++text;
        // An unreadable factor counts as 1; a 0 would wipe out the whole product.
        if (!modifierValue(item, option, resolved, text, value))
            value = 1.0;
        totals.multipliers *= value;
        return 1;
    }
    case kOptionAdd:
        if (!modifierValue(item, option, resolved, resolved.c_str(), value))
            value = 0.0;
        totals.additions += value;
        // The sum is also kept apart by sign. Unlike negativeFractions, negativeAdditions keeps
        // its minus.
        if (value >= 0)
            totals.positiveAdditions += value;
        else
            totals.negativeAdditions += value;
        return 1;
    case kOptionPercent: {
        int percent = 0;
        if (hasText(option.expression)) {
            // The cast drops the fraction, so 12.9 counts as 12 percent.
            if (evaluateOptionExpression(item, option, resolved, value))
                percent = static_cast<int>(value);
        } else if (!parseSignedInteger(resolved.c_str(), percent)) {
            percent = 0;
        }
        totals.percent += percent;
        return 1;
    }
    case kOptionAuxCost: {
        double cost;
        if (!auxiliaryCostOf(item, option, resolved, cost))
            return 0;
        totals.auxiliaryCost += cost;
        return 1;
    }
    // Options of other kinds do not change the cost and must not end the accumulation.
    default:
        return 1;
    }
}

// The totals are built aside and handed over only on success. auxiliaryCost is written after each
// option, so after a failure it holds the sum reached so far.
int gatherModifiers(ItemRecord& item, ModifierTotals& result, double& auxiliaryCost) {
    ModifierTotals totals;
    AccumulationFrame frame;
    bool inherited = false;
    // Starts at the item and climbs as long as the next parent passes its options on. The first
    // parent that does not ends the climb, even if one further up would.
    for (ItemRecord* node = &item; node;) {
        for (const OptionRecord* option = node->extras().options.get(); option;
             option = option->next.get()) {
            if (inherited && (option->optionFlags & kOptionNoInherit))
                continue;
            if (textOrEmpty(option->value).starts_with("?+0"))
                continue;
            // Ends this record's list only: the options after the running one are left out, while
            // the climb to the parents goes on.
            if (inProgress(option))
                break;
            // Must come before the evaluation, which may lead back here for the same item.
            frame.workOn(option);
            int ok = accumulateOption(item, *option, totals);
            auxiliaryCost = totals.auxiliaryCost;
            if (!ok)
                return 0;
        }
        if (!node->parent || !node->parent->hasFlag(kItemInheritOpts))
            break;
        node = node->parent;
        inherited = true;
    }

    double m = 1.0;
    if (totals.percent != 0)
        m = ((totals.percent + 100) / 100) * m;
    if (totals.multipliers != 1.0)
        m = m * totals.multipliers;
    // Positive fractions multiply and negative ones divide. With a factor of 2, fractions of 1/2
    // and -1/4 and no percentage, the multiplier is 2 * 1.5 / 1.25 = 2.4. The divisor is above 1,
    // so negative fractions can shrink a cost but never bring it to 0.
    if (totals.positiveFractions != 0)
        m = (1.0 + totals.positiveFractions) * m;
    if (totals.negativeFractions != 0)
        m = m / (1.0 + totals.negativeFractions);
    totals.multiplier = m;
    result = totals;
    return 1;
}

int roundingModeOf(const ItemRecord& item) {
    return item.sheet ? item.sheet->rounding : 1;
}

// The item's own formula goes before the sheet's. The pointer leads into the item's extras or the
// sheet, so it must not outlive a change to either text.
const std::string* totalCostFormulaOf(const ItemRecord& item) {
    if (hasText(item.extras().totalCostFormula))
        return &*item.extras().totalCostFormula;
    if (item.sheet && hasText(item.sheet->totalCostFormula))
        return &*item.sheet->totalCostFormula;
    return nullptr;
}

// Plain decimals without an exponent, for putting into a formula: 2.5 becomes "2.500000".
std::string sixDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

std::string optionLabel(const OptionRecord& option, bool useAlias) {
    std::string label =
        useAlias && hasText(option.alias) ? *option.alias : textOrEmpty(option.name);
    if (hasText(option.qualifier))
        label += " (" + *option.qualifier + ")";
    return label;
}

// The pairs are worked through in the order given, so a later token is also looked for in what an
// earlier one put in.
void replaceTokens(std::string& text,
                   std::initializer_list<std::pair<const char*, std::string>> tokens) {
    for (const auto& [token, replacement] : tokens)
        replaceWholeWord(text, token, replacement);
}

// An expression that fails still gives a description, with "(Error!)" in place of the result, and
// counts as success.
int describeExpressionOption(ItemRecord& item, const OptionRecord& option,
                             std::string_view valueText, const std::string& label,
                             std::string& out) {
    std::string result;
    if (!evaluateDisplayExpression(item.sheet, &item, valueText, result, nullptr)) {
        out = label + ": (Error!)";
        return 1;
    }
    if (!hasText(option.displayExp)) {
        out = label + ": " + result;
        return 1;
    }
    std::string display = *option.displayExp;
    // There is no separate label for the result, so "o" and "t" stand for the same text.
    replaceTokens(display, {{"l", label}, {"o", result}, {"t", result}});
    if (!evaluateDisplayExpression(item.sheet, &item, display, out, nullptr))
        out = label + ": (Error!)";
    return 1;
}

int describeAuxiliaryCost(ItemRecord& item, const OptionRecord& option, std::string_view valueText,
                          const std::string& label, std::string& out) {
    std::string formula = textOrEmpty(option.expression);
    replaceWholeWord(formula, "x", std::string(valueText));
    ExprValue result;
    if (evaluateForItemText(&item, nullptr, formula, result) < 0) {
        showExprError(formula.c_str());
        return 0;
    }
    std::string cost;
    formatValueToString(result, cost);
    // A value of 5 with the expression "x*3" reads "label: 5 (cost 15)".
    out = label + ": " + std::string(valueText) + " (cost " + cost + ")";
    return 1;
}

int describeResolvedOption(ItemRecord& item, const OptionRecord& option, std::string_view valueText,
                           const std::string& label, std::string& out) {
    std::string value, resolvedLabel;
    bool resolved = resolveOptionValue(&item, option.kind, itemRefOf(option), valueText, &value,
                                       &resolvedLabel, nullptr, nullptr) != 0;
    // An unresolved value is shown as it was written, and serves as its own label in the display
    // expression.
    if (!resolved) {
        value.assign(valueText);
        resolvedLabel = value;
    }
    if (hasText(option.displayExp)) {
        std::string display = *option.displayExp;
        replaceTokens(display, {{"l", label},
                                {"o", value},
                                {"t", resolvedLabel},
                                {"q", hasText(option.qualifier) ? *option.qualifier : label}});
        if (!evaluateDisplayExpression(item.sheet, &item, display, out, nullptr))
            out = label + ": (Error!)";
        return 1;
    }
    // The label of the value is shown only when it says more than the value: "Size: Large, +2",
    // otherwise "Size: +2", or just "Size" when the value is empty.
    if (resolved && !resolvedLabel.empty() && resolvedLabel != value)
        out = label + ": " + resolvedLabel + ", " + value;
    else if (!value.empty())
        out = label + ": " + value;
    else
        out = label;
    return 1;
}

} // namespace

// Stores the auxiliary cost in the item even when gathering fails; peekModifiers gathers the same
// totals and stores nothing.
int accumulateModifiers(ItemRecord& item, ModifierTotals& totals) {
    double auxiliaryCost = 0.0;
    int ok = gatherModifiers(item, totals, auxiliaryCost);
    item.setExtra(&ItemExtras::auxiliaryCost, auxiliaryCost);
    return ok;
}

int peekModifiers(ItemRecord& item, ModifierTotals& totals) {
    double auxiliaryCost = 0.0;
    return gatherModifiers(item, totals, auxiliaryCost);
}

void computeItemModifiers(ItemRecord& item) {
    // A record without extras holds the defaults already.
    if (item.hasExtras()) {
        // The neutral values go in first because several paths below return without storing new
        // ones, and old modifiers would otherwise stay in force.
        ItemExtras& extras = item.editExtras();
        extras.multiplier = 1.0;
        extras.additions = 0.0;
        extras.auxiliaryCost = 0.0;
    }
    bool passesOptionsOn = item.hasFlag(kItemInheritOpts);
    // A sublist that passes its options on has them counted in its children, so the children are
    // recomputed. It gathers modifiers for itself only when it also has a list cost that was set.
    // Children that are such sublists come back here, so the change reaches all levels below.
    if (item.isSublist() && passesOptionsOn) {
        if (item.sheet && (item.sheet->loadFlags & kSheetLoaded) && item.hasFlag2(kItem2Evaluated))
            recalculateSublistCosts(item);
        if (!item.hasFlag(kItemSetListCost))
            return;
    }
    // Options reach a record only from itself and from parents passing theirs
    // on; without any, the defaults set above are what gathering would give.
    const bool parentPassesOptions = item.parent && item.parent->hasFlag(kItemInheritOpts);
    if (!item.extras().options && !parentPassesOptions && !passesOptionsOn)
        return;
    ModifierTotals totals;
    // After a failure multiplier and additions stay neutral, while the auxiliary cost keeps the
    // partial sum stored by accumulateModifiers.
    if (accumulateModifiers(item, totals)) {
        item.setExtra(&ItemExtras::multiplier, totals.multiplier);
        item.setExtra(&ItemExtras::additions, totals.additions);
    }
}

// Each child gets its modifiers, then the total cost made from them, then its value set again from
// its level text. The sublist's total comes last, once the children's costs are current.
void recalculateSublistCosts(ItemRecord& sublist) {
    for (ItemRecord* child = sublist.firstChild.get(); child; child = child->next.get()) {
        computeItemModifiers(*child);
        computeTotalCost(*child);
        CharacterSheet* sheet = child->sheet ? child->sheet : sublist.sheet;
        if (!sheet)
            continue;
        // The flag is raised only for the call below. Its former state is remembered so that a
        // child that was already quiet stays so.
        bool wasQuiet = child->hasFlag(kItemQuiet);
        child->flags |= kItemQuiet;
        setItemValue(*sheet, sublist.list ? sublist.list : listOfItem(sublist), *child,
                     textOrEmpty(child->levelText), true, false);
        if (!wasQuiet)
            child->flags &= ~kItemQuiet;
    }
    computeSublistTotal(sublist);
}

// A formula takes precedence over the built-in calculation, and its result is not rounded here.
// Without one, a cost of 10 with additions 2 and multiplier 1.5 gives (10 + 2) * 1.5 = 18.
void computeTotalCost(ItemRecord& item) {
    bool formula = totalCostFormulaOf(item) != nullptr;
    const ItemExtras& modifiers = item.extras();
    if (formula) {
        item.totalCost = evaluateTotalCostFormula(item, item.cost);
    } else if (modifiers.auxiliaryCost != 0) {
        // With an auxiliary cost the modifiers act on that cost and the base cost is added
        // unmodified: cost 10, auxiliary 4, additions 2 and multiplier 1.5 give (4 + 2) * 1.5 + 10
        // = 19.
        item.totalCost =
            roundCost((modifiers.auxiliaryCost + modifiers.additions) * modifiers.multiplier,
                      roundingModeOf(item)) +
            item.cost;
    } else if (modifiers.additions == 0 && modifiers.multiplier == 1.0) {
        // Without modifiers the cost is taken over unrounded, fractions included.
        item.totalCost = item.cost;
    } else {
        item.totalCost = roundCost((item.cost + modifiers.additions) * modifiers.multiplier,
                                   roundingModeOf(item));
    }
}

// Every failure falls back to baseCost. The formula "(c+a)*m" with cost 10, additions 2 and
// multiplier 1.5 is evaluated as "(10.000000+2.000000)*1.500000" and gives 18.
double evaluateTotalCostFormula(ItemRecord& item, double baseCost) {
    const std::string* own = totalCostFormulaOf(item);
    if (!own)
        return baseCost;
    std::string formula = *own;
    replaceTokens(formula, {{"c", sixDecimals(baseCost)},
                            {"a", sixDecimals(item.extras().additions)},
                            {"m", sixDecimals(item.extras().multiplier)},
                            {"aux", sixDecimals(item.extras().auxiliaryCost)}});
    if (!expandItemReferences(&item, formula))
        return baseCost;
    ExprValue result;
    if (evaluateForItemText(&item, nullptr, formula, result) < 0) {
        showExprError(own->c_str());
        return baseCost;
    }
    if (result.isInteger())
        return result.integer();
    if (result.isReal())
        return result.real();
    if (result.isString())
        return parseDecimal(result.string().c_str());
    showMessage("Bad value type");
    return baseCost;
}

double roundCost(double value, int mode) {
    // Rounding works on the size and puts the sign back at the end, so -2.5 goes the same way as
    // 2.5.
    double a = std::fabs(value);
    double r;
    switch (mode) {
    case 0:
        // A half goes away from zero: 2.5 becomes 3.
        r = std::floor(a + 0.5);
        break;
    case 1: {
        double f = std::floor(a);
        // A half goes towards zero: 2.5 becomes 2, and 2.51 becomes 3.
        r = a - f > 0.5 ? f + 1 : f;
        break;
    }
    case 2:
        r = std::floor(a);
        break;
    case 3: {
        double f = std::floor(a);
        // Rounds up, but an excess below 0.001 is dropped, so that a tiny floating-point remainder
        // does not cost a full point: 2.0005 becomes 2, 2.1 becomes 3.
        r = std::fabs(a - f) < 0.001 ? f : std::ceil(a);
        break;
    }
    default:
        return value;
    }
    return value < 0 ? -r : r;
}

// The resolved value replaces "o" before item references are expanded. On 0 the result is left
// unchanged, so callers keep or set their own neutral value.
int evaluateOptionExpression(ItemRecord& item, const OptionRecord& option,
                             std::string_view resolvedValue, double& result) {
    if (!hasText(option.expression))
        return 0;
    std::string formula = *option.expression;
    replaceWholeWord(formula, "o", std::string(resolvedValue));
    if (!expandItemReferences(&item, formula))
        return 0;
    ExprValue value;
    if (evaluateForItemText(&item, nullptr, formula, value) < 0) {
        showExprError(option.expression->c_str());
        return 0;
    }
    result = valueAsDouble(value);
    return 1;
}

// Reads a decimal, a fraction, a whole number with a fraction, or a fraction character alone or
// after a whole number. "-1 1/2" gives sign -1, whole 1, numerator 1, denominator 2 and the value
// -1.5. The sign must touch the number. After a failure the parts may be partly filled, but value
// is not written.
int parseModifierValue(const char* text, double* value, int& sign, double& whole, double& numerator,
                       double& denominator) {
    sign = 1;
    whole = numerator = denominator = 0;
    const char* p = skipBlanks(text);
    if (*p == '-') {
        sign = -1;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    if (!fractionOfChar(*p, numerator, denominator)) {
        p = readDecimal(p, whole);
        if (!p)
            return 0;
        p = skipBlanks(p);
        if (*p == '/') {
            // In "3/4" the number already read turns out to be the numerator, so it moves there
            // and the whole part goes back to 0.
            numerator = whole;
            whole = 0;
            if (!readDecimal(skipBlanks(p + 1), denominator))
                return 0;
        } else if (*p && !fractionOfChar(*p, numerator, denominator)) {
            p = readDecimal(p, numerator);
            if (!p)
                return 0;
            p = skipBlanks(p);
            // A second number is accepted only as a numerator, so "1 2" is refused.
            if (*p != '/' || !readDecimal(skipBlanks(p + 1), denominator))
                return 0;
        }
    }
    // A denominator of 0 means that there is no fraction, or one written over zero; either way
    // nothing is divided and the whole part alone counts.
    if (value)
        *value = denominator != 0 ? sign * (numerator / denominator + whole) : sign * whole;
    return 1;
}

// A sign of 0 writes none, which is what multipliers use. Fractions are not reduced: 2/4 stays
// "2/4" and gets no fraction character.
void formatModifierFraction(std::string& out, int sign, double whole, double numerator,
                            double denominator) {
    out.clear();
    if (sign == -1)
        out += '-';
    else if (sign == 1)
        out += '+';
    std::string fraction;
    bool slash = false;
    if (denominator == 2 && numerator == 1)
        fraction = static_cast<char>(kHalfChar);
    else if (denominator == 4 && numerator == 1)
        fraction = static_cast<char>(kQuarterChar);
    else if (denominator == 4 && numerator == 3)
        fraction = static_cast<char>(kThreeQuartersChar);
    else if (denominator != 0) {
        fraction = formatDouble(numerator) + "/" + formatDouble(denominator);
        slash = true;
    }
    if (whole != 0) {
        out += formatDouble(whole);
        // The blank keeps the text readable for parseModifierValue: 1 and 1/3 become "1 1/3",
        // where "11/3" would be read as eleven thirds. A fraction character needs none.
        if (slash)
            out += ' ';
    } else if (fraction.empty()) {
        out += '0';
    }
    out += fraction;
}

int describeOptionWithCost(ItemRecord& item, const OptionRecord& option, std::string_view valueText,
                           std::string& out, bool useAlias) {
    std::string label = optionLabel(option, useAlias);
    switch (option.kind) {
    case kOptionText:
        // For this dialog type a value that is present is shown as its file name only, without its
        // folders and without being resolved.
        if (optionEditDlg(option) == 1 && !valueText.empty()) {
            out = label + ": " + std::string(fileNamePart(valueText));
            return 1;
        }
        return describeResolvedOption(item, option, valueText, label, out);
    case kOptionExp:
        return describeExpressionOption(item, option, valueText, label, out);
    case kOptionAuxCost:
        return describeAuxiliaryCost(item, option, valueText, label, out);
    case kOptionAdj:
    case kOptionFrac:
    case kOptionMult:
    case kOptionAdd:
    case kOptionPercent:
    case kOptionAdjDistLevel:
    case kOptionAdjDistCost:
        return describeResolvedOption(item, option, valueText, label, out);
    default:
        showMessage("Internal Error");
        return 0;
    }
}

namespace {

// "%d" as sscanf reads it: blanks, an optional sign, digits.
bool readInteger(const std::string& text, int& number) {
    return std::sscanf(text.c_str(), "%d", &number) == 1;
}

int reformatModifierValue(ItemRecord* item, OptionRecord& option, std::string& value) {
    // Values with these prefixes are not plain modifier texts and are kept as they are.
    if (value.starts_with("?:") || value.starts_with("??") || value.starts_with("?+") ||
        value.starts_with("?!"))
        return 1;
    int sign;
    double whole, numerator, denominator;
    int number;
    bool readable = true;
    switch (option.kind) {
    case kOptionAdj:
    case kOptionText:
    case kOptionExp:
    case kOptionAdjDistLevel:
    case kOptionAdjDistCost:
        return 1;
    case kOptionFrac:
        readable = parseModifierValue(value.c_str(), nullptr, sign, whole, numerator, denominator);
        if (readable)
            formatModifierFraction(value, sign, whole, numerator, denominator);
        break;
    case kOptionMult: {
        std::string factor = value;
        // The sign is overwritten with a blank, which the parser skips, and a uniform one is put
        // in front again below.
        if (!factor.empty() &&
            (factor[0] == '*' || static_cast<unsigned char>(factor[0]) == kMultiplicationSign))
            factor[0] = ' ';
        readable = parseModifierValue(factor.c_str(), nullptr, sign, whole, numerator, denominator);
        if (readable) {
            formatModifierFraction(factor, 0, whole, numerator, denominator);
            value.assign(1, static_cast<char>(kMultiplicationSign)).append(factor);
        }
        break;
    }
    case kOptionAdd:
    case kOptionPercent:
        // Reading stops at the first character that is not a digit, so "+5%" gives 5 again and a
        // formatted value can be formatted once more without change.
        readable = readInteger(value, number);
        if (readable) {
            char text[16];
            std::snprintf(text, sizeof text, option.kind == kOptionAdd ? "%+d" : "%+d%%", number);
            value = text;
        }
        break;
    case kOptionAuxCost: {
        // The expression is evaluated only to see whether it works; the cost is dropped and the
        // value text stays. Without an item on a sheet the value is accepted unevaluated.
        double cost;
        return item == nullptr || item->sheet == nullptr ||
               auxiliaryCostOf(*item, option, value, cost);
    }
    default:
        showMessage("Case missing in reformatModifier");
        return 0;
    }
    if (!readable) {
        showMessage("Value required");
        return 0;
    }
    return 1;
}

} // namespace

// The work is done on a copy that changes only once the value has been read, so a refused value
// stays in the option as it was typed.
int reformatModifier(ItemRecord* item, OptionRecord& option) {
    std::string value = textOrEmpty(option.value);
    const int result = reformatModifierValue(item, option, value);
    // A value that stays as it was keeps the text it shares.
    if (option.value != value)
        option.value = std::move(value);
    return result;
}
