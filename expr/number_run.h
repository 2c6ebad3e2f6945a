#pragma once
// The two runs of compiled code (see runExprCode). The run on plain number
// slots takes code that works on numbers alone (ExprCode::numberRun)
// and hands back code that reads a variable holding no number; the run on
// ExprValues takes any code. Code on numbers calls no function of a formula
// and no built-in but those of number_builtins.h, so its run needs neither
// the table, the arguments, the running item nor a nesting level.

#include "expr/symbol_table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct Instruction;

// What a run on numbers gave: a number, as its kind and the payload bits
// that ExprValue::setNumberBits stores, or kNoNumber when the code needs the
// run on ExprValues. Comes back in two registers.
struct NumberRunResult {
    static constexpr int kNoNumber = -1;
    std::uint64_t bits;
    int kind; // kExprInteger, kExprReal or kNoNumber
};

// A run on numbers, given the decoded instructions of its code.
using NumberRun = NumberRunResult (*)(const Instruction* steps);

// The runs on numbers, which ExprCode::numberRun numbers. Run 0 takes no
// code: it hands every code over to the run on ExprValues. The commonest
// short shapes run as one step each: a variable with an operator and a
// constant or another variable, "Str * 2", "Str + Dex", and that with an
// operator and a constant, "(Str - 10) / 2". Other code runs step by step,
// in one run when none of its steps calls out
// (ExprCode::numberInstructionsCallOut), in another when one does. Every run
// gives what the steps taken one by one give, and is called as it is,
// without a function in between that would only pass the call on.
constexpr std::size_t kNumberRunCount = 111;
extern const std::array<NumberRun, kNumberRunCount> kNumberRuns;
constexpr std::uint8_t kStepByStepRun = 1;
constexpr std::uint8_t kStepByStepCallingOutRun = 2;

// The run for decoded instructions that work on numbers alone, callsOut
// telling whether a step of them calls out.
std::uint8_t chooseNumberRun(const Instruction* steps, bool callsOut);

// Whether the run on ExprValues polls for Ctrl+Break at its start, or the
// caller has done so.
enum class InterruptPoll : bool { kDone, kAtStart };

// Runs any code.
int runGeneralCode(SymbolTable& table, std::string_view name, const ExprCode& code,
                   ExprValue& result, const ExprValue* arguments, int argumentCount,
                   ItemRecord* item, InterruptPoll poll);
