#pragma once
// How option and cost formulas reach an item: the expansion of the item's
// backquoted option references and "@" field references, and evaluation in
// the item's sheet.

#include "expr/expr_value.h"

#include <string>
#include <string_view>

struct ItemRecord;
struct OptionRecord;
struct SymbolTable;

// The option whose name or alias is the name (without case), searched in the
// item and then up the parents that pass their options on, skipping those
// that refuse inheritance (findOptionByName without prefixes); null when none.
const OptionRecord* findNamedOption(ItemRecord& item, std::string_view name);

// The table formulas of the item run in: its sheet's, or null (constants
// only) for an item without a sheet.
SymbolTable* itemSymbolTable(const ItemRecord* item);

// Expands the backquoted references of the text for the item, values that
// need them put in parentheses, and, unless asked not to, its "@" field
// references. 1, or 0 on failure.
int expandItemReferences(ItemRecord* item, std::string& text, ItemRecord* secondContext = nullptr,
                         bool expandFields = true);

// Evaluates the text for the item in itemSymbolTable; 0, or -1 with the
// expression language's last error set.
int evaluateForItemText(ItemRecord* item, ItemRecord* secondContext, const std::string& text,
                        ExprValue& value);
