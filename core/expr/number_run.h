#pragma once
// runExprCode, defined beside the run on plain number slots that it tries
// first, hands code that does not work on numbers alone, and code that reads
// a variable holding no number, to the run on ExprValues. Both take the same
// arguments, so that the one hands over to the other with a jump. Code on
// numbers calls nothing, so it needs neither the running item nor a nesting
// level.

#include "core/expr/symbol_table.h"

#include <string>
#include <string_view>

// Runs any code, after the interrupt was asked about.
int runGeneralCode(SymbolTable& table, std::string_view name, const ExprCode& code,
                   ExprValue& result, const ExprValue* arguments, int argumentCount,
                   ItemRecord* item);
