#pragma once
// The numeric and general built-ins: integer, float, round, dround, ceil,
// abs, sqrt, log, log10, rand, rolldice, min, max, qindex, eval.

#include "core/expr/builtin_calls.h"

void addNumericBuiltins(BuiltinFunctionTable& table);
