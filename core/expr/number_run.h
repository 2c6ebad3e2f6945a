#pragma once
// The two runs of compiled code (see runExprCode). The run on plain number
// slots takes code that works on numbers alone (ExprCode::numberInstructions)
// and hands back code that reads a variable holding no number; the run on
// ExprValues takes any code. Code on numbers calls no function of a formula
// and no built-in but those of number_builtins.h, so its run needs neither
// the table, the arguments, the running item nor a nesting level.

#include "core/expr/symbol_table.h"

#include <cstdint>
#include <string_view>

struct Instruction;

// What a run on numbers gave: a number of the kind given, or none when the
// code needs the run on ExprValues. Small enough to come back in registers.
struct NumberRunResult {
    enum Kind : uint8_t { kNoNumber, kInteger, kReal };
    double real;
    int32_t integer;
    Kind kind;
};

// Runs code on numbers: with CallsOut false code none of whose steps calls
// out (ExprCode::numberInstructionsCallOut), with true any. Called as it is,
// without a function in between that would only pass the call on.
template <bool CallsOut>
NumberRunResult runNumberSteps(const Instruction* steps);
extern template NumberRunResult runNumberSteps<false>(const Instruction* steps);
extern template NumberRunResult runNumberSteps<true>(const Instruction* steps);

// Runs any code, after the interrupt was asked about.
int runGeneralCode(SymbolTable& table, std::string_view name, const ExprCode& code,
                   ExprValue& result, const ExprValue* arguments, int argumentCount,
                   ItemRecord* item);
