#pragma once
// What the definitions of variables, arrays and functions share.

#include "expr/symbol_table.h"

#include <string>

// The symbol a new definition of that kind goes into: a new one, or a
// placeholder taken over (its old contents dropped when it was of another
// kind). Null with -2 when the name is defined, or is a placeholder of another
// kind that code refers to; null with -3 when memory is short.
ExprSymbol* claimSymbol(SymbolTable& table, const std::string& name, SymbolKind kind);
