#pragma once
// The two ways runExprCode runs a formula once its nesting is checked: on
// plain number slots, for code that decoded as working on numbers alone, or
// on ExprValues for everything. Both take runExprCode's arguments, so that
// each hands over to the next with a jump.

#include "core/expr/symbol_table.h"

#include <string>
#include <string_view>

// Asks about an interrupt first, then runs the code on numbers where it
// decoded as working on numbers alone. Other code, and code that reads a
// variable holding no number, runs with runGeneralCode instead. Code on
// numbers calls nothing, so it needs neither the running item nor a
// nesting level.
int runOnNumbers(SymbolTable& table, std::string_view name, const ExprCode& code, ExprValue& result,
                 const ExprValue* arguments, int argumentCount, ItemRecord* item);

// Runs any code, after the interrupt was asked about.
int runGeneralCode(SymbolTable& table, std::string_view name, const ExprCode& code,
                   ExprValue& result, const ExprValue* arguments, int argumentCount,
                   ItemRecord* item);
