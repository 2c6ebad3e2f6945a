#pragma once
// The stack machine that runs compiled formulas.

#include "core/host.h"
#include "expr/evaluation_bounds.h"
#include "expr/expr_errors.h"
#include "expr/number_run.h"
#include "expr/symbol_table.h"

#include <string>
#include <string_view>

// The item on whose behalf the innermost running formula evaluates, or null.
extern ItemRecord* runningItem;

// Asks the presenter whether Ctrl+Break is held and, when it is, the user
// whether to abort the evaluation of name. True (with -35 left and the name
// recorded) when the answer is Yes. Cold: nearly always the key is not held.
[[gnu::cold]] bool askAboutInterrupt(std::string_view name);

// Polls for Ctrl+Break and asks about it when held. Inline, down to the
// decrement of the poll count: every run and every loop jump polls.
inline bool checkUserInterrupt(std::string_view name) {
    return cancelPollDue() && askAboutInterrupt(name);
}

// Runs code on numbers as its number run, the result stored and the error
// cleared; false, with nothing changed, for code that needs the run on
// ExprValues.
[[gnu::always_inline]] inline bool runOnNumbers(const ExprCode& code, ExprValue& result) {
    if (!code.holdsBlock())
        return false;
    const NumberRunResult number = kNumberRuns[code.decodedNumberRun()](code.numberSteps());
    if (number.kind == NumberRunResult::kNoNumber) [[unlikely]]
        return false;
    result.setNumberBits(static_cast<ExprKind>(number.kind), number.bits);
    clearExprError();
    return true;
}

// Runs the code compiled in the table. name is shown in the interrupt prompt
// and in error -35; arguments are read by parameter instructions; item becomes
// runningItem for the run. On success the result is replaced and 0 returned;
// on failure the result is untouched and the negative code returned (also
// left via setExprError). runningItem is restored in both cases. Runs are
// bounded as evaluation_bounds.h says.
//
// A run on numbers does not poll for Ctrl+Break: it is straight-line code
// that ends within a step per byte, and the poll, a decrement of a global
// at every run, cost as much as the rest of the entry. The run on ExprValues
// polls at its start and at every jump. A caller that runs formulas one
// after another, an item at a time, takes runPolledExprCode, so that
// Ctrl+Break still stops it.
//
// Inline, down to the call of the run on numbers, which nearly every formula
// of a sheet takes: the caller keeps what the run on ExprValues would need,
// and the run on numbers saves nothing.
[[gnu::always_inline]] inline int runExprCode(SymbolTable& table, std::string_view name,
                                              const ExprCode& code, ExprValue& result,
                                              const ExprValue* arguments, int argumentCount,
                                              ItemRecord* item) {
    if (refuseRun())
        return setExprError(kErrTooComplicated);
    if (runOnNumbers(code, result))
        return kExprOk;
    return runGeneralCode(table, name, code, result, arguments, argumentCount, item,
                          InterruptPoll::kAtStart);
}

// runExprCode after a poll for Ctrl+Break, whichever run the code takes.
[[gnu::always_inline]] inline int runPolledExprCode(SymbolTable& table, std::string_view name,
                                                    const ExprCode& code, ExprValue& result,
                                                    const ExprValue* arguments, int argumentCount,
                                                    ItemRecord* item) {
    if (refuseRun())
        return setExprError(kErrTooComplicated);
    if (checkUserInterrupt(name))
        return kErrUserInterrupt;
    if (runOnNumbers(code, result))
        return kExprOk;
    return runGeneralCode(table, name, code, result, arguments, argumentCount, item,
                          InterruptPoll::kDone);
}
