#include "core/expr/propagation.h"

#include "core/expr/code_operands.h"
#include "core/expr/compiler.h"
#include "core/expr/expr_errors.h"
#include "core/expr/interpreter.h"
#include "core/expr/opcodes.h"
#include "core/messages.h"

#include <algorithm>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr long kEndOfCode = -1;
constexpr long kIllegalInstruction = -2;

bool isReferring(uint8_t opcode) {
    return opcode == kOpVariable || opcode == kOpCallFunction || opcode == kOpArray ||
           opcode == kOpValueLessBonus || opcode == kOpBonus;
}

// The position after the next referring instruction at or after position,
// kEndOfCode when there is none, kIllegalInstruction at a byte that begins
// no instruction (which would stall or derail the walk).
long nextReference(const ExprCode& code, long position, ExprSymbol*& referenced, uint8_t& opcode) {
    referenced = nullptr;
    auto at = static_cast<std::size_t>(position);
    while (at < code.size()) {
        uint8_t op = code[at];
        if (op == 0 || op > kMaxTokenKind)
            return kIllegalInstruction;
        std::size_t length = opcodeLength(&code[at]);
        if (length == 0 || length > code.size() - at)
            return kIllegalInstruction;
        if (isReferring(op)) {
            referenced = readSymbolOperand(&code[at + 1]);
            opcode = op;
            return static_cast<long>(at + length);
        }
        at += length;
    }
    return kEndOfCode;
}

// The symbols the code refers to through the given instructions, in code
// order. Collected before anything runs: a run may give the owner a new code.
template <typename Wanted>
std::vector<ExprSymbol*> referencedSymbols(const ExprCode& code, Wanted wanted) {
    std::vector<ExprSymbol*> found;
    ExprSymbol* referenced = nullptr;
    uint8_t opcode = 0;
    for (long at = 0; (at = nextReference(code, at, referenced, opcode)) >= 0;) {
        if (wanted(opcode))
            found.push_back(referenced);
    }
    return found;
}

bool isAnyReference(uint8_t) {
    return true;
}

int checkCodeForRecursion(const ExprSymbol* target, const ExprSymbol* owner, const ExprCode& code,
                          std::unordered_set<const ExprSymbol*>& walked) {
    ExprSymbol* referenced = nullptr;
    uint8_t opcode = 0;
    long at = 0;
    while ((at = nextReference(code, at, referenced, opcode)) >= 0) {
        // Arrays hold constants, and reading one's own bonus is no recursion.
        if (opcode == kOpArray || opcode == kOpBonus)
            continue;
        if (referenced == target) {
            setExprError(kErrRecursive);
            return -1;
        }
        // A shared input is walked once: re-walking it finds nothing new.
        if (!walked.insert(referenced).second)
            continue;
        if (checkCodeForRecursion(target, referenced, referenced->code, walked) < 0)
            return -1;
    }
    if (at == kIllegalInstruction) {
        showMessage("Illegal opcode for %s", owner->name.c_str());
        setExprError(kErrInternal, owner->name);
        return -1;
    }
    return 0;
}

void callChangeCallback(ExprSymbol* symbol) {
    if (symbol->callback != nullptr)
        symbol->callback(symbol, symbol->callbackArgument);
}

int failUncomputable(const ExprSymbol* variable) {
    setExprError(kErrSymbolUndefined, variable->name);
    return -1;
}

int runSymbolCode(SymbolTable& table, ExprSymbol* symbol) {
    // Run from a copy: a built-in may give this very symbol a new formula
    // while its code runs.
    const ExprCode code = symbol->code;
    return runExprCode(table, symbol->name, code, symbol->value, nullptr, 0, symbol->owningItem);
}

// Clears the evaluated flag of everything downstream of the symbol. Each
// symbol is visited once, so that cycles of "&" references end.
void invalidateDependants(ExprSymbol* symbol) {
    if (symbol->dependants.empty())
        return;
    std::unordered_set<ExprSymbol*> reached{symbol};
    std::vector<ExprSymbol*> pending(symbol->dependants.begin(), symbol->dependants.end());
    while (!pending.empty()) {
        ExprSymbol* dependant = pending.back();
        pending.pop_back();
        if (!reached.insert(dependant).second)
            continue;
        dependant->flags &= ~kSymbolEvaluated;
        pending.insert(pending.end(), dependant->dependants.begin(), dependant->dependants.end());
    }
}

bool isCurrent(const ExprSymbol* symbol) {
    return symbol->hasFlag(kSymbolEvaluated | kSymbolConstant);
}

// Recomputes every stale variable the dependant reads before the dependant
// itself, whatever the order of the dependants lists. The variables read by
// the bodies of the functions it calls count as read too.
int evaluatePrerequisites(SymbolTable& table, ExprSymbol* dependant) {
    auto inputs = referencedSymbols(dependant->code, [](uint8_t opcode) {
        return opcode == kOpVariable || opcode == kOpValueLessBonus || opcode == kOpCallFunction;
    });
    for (ExprSymbol* input : inputs) {
        if (isCurrent(input))
            continue;
        if (input->kind == kSymbolFunction) {
            if (evaluatePrerequisites(table, input) < 0)
                return -1;
            continue;
        }
        if (input->kind != kSymbolVariable)
            continue;
        if (evaluatePrerequisites(table, input) < 0)
            return -1;
        if (input->code.empty())
            return failUncomputable(input);
        if (runSymbolCode(table, input) != 0)
            return -1;
        // Not marked evaluated: the main walk must still reach it and carry
        // the change on to its other dependants.
        callChangeCallback(input);
    }
    return 0;
}

int reevaluateDependants(SymbolTable& table, ExprSymbol* symbol);

int recomputeDependant(SymbolTable& table, ExprSymbol* dependant) {
    if (evaluatePrerequisites(table, dependant) < 0)
        return -1;
    if (dependant->kind == kSymbolVariable) {
        if (dependant->code.empty())
            return failUncomputable(dependant);
        if (runSymbolCode(table, dependant) != 0)
            return -1;
        callChangeCallback(dependant);
    }
    dependant->flags |= kSymbolEvaluated;
    return reevaluateDependants(table, dependant);
}

// Where the walk of a dependants list goes on after the entry it handled:
// callbacks may have added or removed entries meanwhile.
std::size_t positionAfter(const std::vector<ExprSymbol*>& list, std::size_t at,
                          const ExprSymbol* handled) {
    if (at < list.size() && list[at] == handled)
        return at + 1;
    auto found = std::find(list.begin(), list.end(), handled);
    return found == list.end() ? at : static_cast<std::size_t>(found - list.begin()) + 1;
}

int reevaluateDependants(SymbolTable& table, ExprSymbol* symbol) {
    const std::vector<ExprSymbol*>& dependants = symbol->dependants;
    std::size_t at = 0;
    while (at < dependants.size()) {
        ExprSymbol* dependant = dependants[at];
        if (!isCurrent(dependant) && recomputeDependant(table, dependant) < 0)
            return -1;
        at = positionAfter(dependants, at, dependant);
    }
    return 0;
}

} // namespace

int registerDependencies(ExprSymbol* symbol, const ExprCode& code) {
    try {
        for (ExprSymbol* referenced : referencedSymbols(code, isAnyReference)) {
            if (referenced == symbol)
                continue;
            auto& list = referenced->dependants;
            if (std::find(list.begin(), list.end(), symbol) == list.end())
                list.push_back(symbol);
        }
    } catch (const std::bad_alloc&) {
        setExprError(kErrNoMemory);
        return -1;
    }
    return 0;
}

void removeDependencies(ExprSymbol* symbol) {
    for (ExprSymbol* referenced : referencedSymbols(symbol->code, isAnyReference)) {
        auto& list = referenced->dependants;
        auto found = std::find(list.begin(), list.end(), symbol);
        if (found != list.end())
            list.erase(found);
    }
}

int checkRecursion(ExprSymbol* symbol, const ExprCode& code) {
    std::unordered_set<const ExprSymbol*> walked;
    return checkCodeForRecursion(symbol, symbol, code, walked);
}

long nextSymbolReference(const ExprSymbol* symbol, long position, ExprSymbol*& referenced) {
    referenced = nullptr;
    if (symbol == nullptr || position < 0 || symbol->code.empty())
        return -1;
    uint8_t opcode = 0;
    long next = nextReference(symbol->code, position, referenced, opcode);
    if (next < 0) {
        referenced = nullptr;
        return -1;
    }
    return next;
}

int recomputeDependants(SymbolTable& table, ExprSymbol* symbol) {
    symbol->flags |= kSymbolEvaluated;
    invalidateDependants(symbol);
    return reevaluateDependants(table, symbol);
}

int symbolChanged(SymbolTable& table, ExprSymbol* symbol) {
    if (symbol->reentryCount > 2)
        return 0;
    ++symbol->reentryCount;
    if (symbol->callback != nullptr && !symbol->hasFlag(kSymbolInCallback)) {
        symbol->flags |= kSymbolInCallback;
        symbol->callback(symbol, symbol->callbackArgument);
        symbol->flags &= ~kSymbolInCallback;
    }
    int result = recomputeDependants(table, symbol);
    --symbol->reentryCount;
    return result < 0 ? -1 : 0;
}

int setVariableFormula(SymbolTable& table, ExprSymbol* variable, const std::string& text) {
    if (variable == nullptr || variable->kind != kSymbolVariable)
        return -1;
    ExprCode code;
    bool constant = false;
    if (compileExpression(&table, text, code, {}, constant) < 0)
        return -1;
    if (checkRecursion(variable, code) < 0)
        return -1;
    if (runExprCode(table, variable->name, code, variable->value, nullptr, 0,
                    variable->owningItem) != 0)
        return -1;

    removeDependencies(variable);
    if (constant) {
        variable->code.clear();
        variable->flags |= kSymbolConstant;
    } else {
        variable->code = std::move(code);
        variable->flags &= ~kSymbolConstant;
        if (registerDependencies(variable, variable->code) < 0)
            return -1;
    }
    if (symbolChanged(table, variable) < 0)
        return -1;
    variable->flags &= ~kSymbolPlaceholder;
    return 0;
}

int setVariableValue(SymbolTable& table, ExprSymbol* variable, const ExprValue& value) {
    if (variable == nullptr || variable->kind != kSymbolVariable)
        return -1;
    // Copied before the old value goes: the caller may pass the variable's own.
    ExprValue copy;
    if (!copyValue(copy, value)) {
        setExprError(kErrNoMemory);
        return -1;
    }
    variable->value = std::move(copy);
    if (!variable->code.empty()) {
        removeDependencies(variable);
        variable->code.clear();
    }
    if (symbolChanged(table, variable) < 0)
        return -1;
    variable->flags |= kSymbolConstant;
    return 0;
}

int setSymbolBonus(SymbolTable& table, ExprSymbol* symbol, double bonus) {
    if (symbol == nullptr)
        return -1;
    symbol->bonus = bonus;
    symbol->flags |= kSymbolHasBonus;
    // Only a variable's formula computes a value; a function's body needs
    // arguments and an array's code computes nothing.
    if (symbol->kind == kSymbolVariable && !symbol->code.empty() &&
        runSymbolCode(table, symbol) != 0)
        return -1;
    return symbolChanged(table, symbol);
}
