#pragma once
// The default value of an item: its default text evaluated, or for a
// "defbaseable" item the best of the candidates its default rule names,
// remembering the item the default was based on.

#include "expr/expr_value.h"

struct ItemRecord;
struct SymbolTable;

// 0 with the value set (integer 0 without a default text), or a negative
// error code with the expression language's last error set.
int evaluateDefault(SymbolTable& table, ItemRecord& item, ExprValue& result);

// Whether following the based-on ids from item through its list reaches the
// automatic id.
bool isBasedOnChain(ItemRecord& item, int32_t id);
