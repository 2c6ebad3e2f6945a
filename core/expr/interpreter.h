#pragma once
// The stack machine that runs compiled formulas.

#include "core/expr/evaluation_bounds.h"
#include "core/expr/symbol_table.h"
#include "core/messages.h"

#include <string>
#include <string_view>

// The item on whose behalf the innermost running formula evaluates, or null.
extern ItemRecord* runningItem;

// Runs the code compiled in the table. name is shown in the interrupt prompt
// and in error -35; arguments are read by parameter instructions; item becomes
// runningItem for the run. On success the result is replaced and 0 returned;
// on failure the result is untouched and the negative code returned (also
// left via setExprError). runningItem is restored in both cases. Runs are
// bounded as evaluation_bounds.h says.
int runExprCode(SymbolTable& table, std::string_view name, const ExprCode& code, ExprValue& result,
                const ExprValue* arguments, int argumentCount, ItemRecord* item);

// Asks the presenter whether Ctrl+Break is held and, when it is, the user
// whether to abort the evaluation of name. True (with -35 left and the name
// recorded) when the answer is Yes. Cold: nearly always the key is not held.
[[gnu::cold]] bool askAboutInterrupt(std::string_view name);

// Polls for Ctrl+Break and asks about it when held. Inline, down to the
// decrement of the poll count: every run and every loop jump polls.
inline bool checkUserInterrupt(std::string_view name) {
    return cancelPollDue() && askAboutInterrupt(name);
}
