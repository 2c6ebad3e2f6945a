#pragma once
// The numeric and general built-ins: integer, float, round, dround, ceil,
// abs, sqrt, log, log10, rand, rolldice, min, max, qindex, eval.

#include "expr/builtin_calls.h"
#include "expr/number_builtins.h"

void addNumericBuiltins(BuiltinFunctionTable& table);

// Which of the built-ins of number_builtins.h the function is; kNone for
// any other function.
NumberBuiltin numberBuiltinOf(BuiltinFunction function);
