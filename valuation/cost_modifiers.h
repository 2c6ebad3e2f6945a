#pragma once
// Cost modifiers of options (fractions, multipliers, additions, percentages,
// auxiliary costs), the total cost of an item and its rounding.

#include <string>
#include <string_view>

struct ItemRecord;
struct OptionRecord;

// The results of one accumulation of an item's cost modifiers.
struct ModifierTotals {
    double multiplier = 1.0;        // "m": the combined multiplier
    double additions = 0.0;         // "a"
    double percent = 0.0;           // "p"
    double positiveFractions = 0.0; // "fm"
    double negativeFractions = 0.0; // "fd": magnitudes
    double positiveAdditions = 0.0; // "ao"
    double negativeAdditions = 0.0; // "so": 0 or less
    double multipliers = 1.0;       // "mo": product of all multipliers
    double auxiliaryCost = 0.0;
};

// Gathers the modifiers of the item's options and of the ancestors that pass
// their options on. Writes the item's auxiliary cost (also what was summed
// before a failure). 1 with totals set, or 0 after a message (totals
// unchanged).
int accumulateModifiers(ItemRecord& item, ModifierTotals& totals);
// The same, leaving the item's auxiliary cost alone.
int peekModifiers(ItemRecord& item, ModifierTotals& totals);

// Resets multiplier, additions and auxiliary cost and recomputes them.
void computeItemModifiers(ItemRecord& item);
// Sets the item's total cost; never fails.
void computeTotalCost(ItemRecord& item);
// Recomputes every child of the sublist, then the sublist's total.
void recalculateSublistCosts(ItemRecord& sublist);

// The item's own total-cost formula, else its sheet's default, with c, a, m
// and aux standing for base cost, additions, multiplier and auxiliary cost;
// baseCost when there is none or it fails.
double evaluateTotalCostFormula(ItemRecord& item, double baseCost);

// Mode 0 halves up, 1 halves down, 2 truncate, 3 up ignoring excesses below
// 0.001; by magnitude, the sign kept. Other modes leave the value unrounded.
double roundCost(double value, int mode);

// The option's expression with "o" standing for the resolved value. 1 with
// result set when there is a non-empty expression that evaluated, else 0.
int evaluateOptionExpression(ItemRecord& item, const OptionRecord& option,
                             std::string_view resolvedValue, double& result);

// Reads "[+|-] whole [numerator/denominator | fraction char]" or a fraction
// alone. 1 with the parts set, 0 when unreadable. value may be null.
int parseModifierValue(const char* text, double* value, int& sign, double& whole, double& numerator,
                       double& denominator);

// The normal text of a parsed modifier: sign ("-", "+", nothing for 0),
// whole, fraction ("1/3", or a Latin-1 fraction character).
void formatModifierFraction(std::string& out, int sign, double whole, double numerator,
                            double denominator);

// Accepts a value typed for the option, rewritten in the normal form of its
// kind: fractions, multipliers after a times sign, signed additions and percentages; an
// auxiliary cost must evaluate to a number for the item. Choices, toggles,
// computed and reference values and the other kinds stay as they are. 1, or
// 0 after a message.
int reformatModifier(ItemRecord* item, OptionRecord& option);

// The line that option lists show for the option. 1, or 0 when there is no
// text (an expression error, an unknown kind: after a message).
int describeOptionWithCost(ItemRecord& item, const OptionRecord& option, std::string_view valueText,
                           std::string& out, bool useAlias);
