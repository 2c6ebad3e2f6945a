#pragma once
// Applying and removing the adjustments an item makes to its sheet: its own
// adjustment text and its adjustment options, and keeping the integer values
// of distributed adjustment options summing to the item's level or cost.

#include "expr/expr_value.h"

#include <cstdint>
#include <string>

struct ExprSymbol;
struct ItemRecord;
struct OptionRecord;

// Applies (adding) or removes the item's adjustments: "?@" option values
// are replaced by their result, switched-on adjustment options and the
// item's adjustment text go to the sheet. With recurse, a sublist's children
// are treated too, each with its own value and total cost. Nothing for an
// item or parent flagged "noadj".
void applyItemAdjustments(ItemRecord& item, bool adding, const ExprValue& value, double totalCost,
                          bool recurse);

// One adjustment option: its expression with "x" (the option's value), "c"
// (itemCost), "@v@" (itemValue, when given) and "v" (the value variable's
// name, when given) replaced, applied to the sheet.
void applyOptionAdjustment(ItemRecord& item, const OptionRecord& option,
                           const ExprSymbol* valueVariable, double itemCost, bool adding,
                           const ExprValue* itemValue);

// Rescales the item's options of a distributed kind (121 or 122) so that
// their integer values sum to newTotal, in the proportions they had of
// oldTotal. The option at keepIndex (-1: none) keeps its value.
void distAdj(ItemRecord& item, int kind, int keepIndex, int32_t oldTotal, int32_t newTotal);

// Keeps a value typed for one distributed option of the item within the
// total: "0" when the signs differ, the total when it goes beyond it or when
// the option is the only one of its kind.
void clampDistributedValue(int kind, int32_t total, const ItemRecord& item, std::string& value);

// After the item's total cost changed from oldCost, rescales its distributed
// cost options to the new cost; with reapply their adjustments are removed
// before and applied again after.
void redistributeCostOptions(ItemRecord& item, double oldCost, bool reapply);
