/*
 * Defines variables and deletes symbols of any kind while keeping valid the pointers that compiled
 * code holds to them. A deleted symbol that is still referred to stays in the table as a
 * placeholder, and claimSymbol lets a later definition take it over in the same place. Dependants
 * are recomputed after such a deletion, and by setVariableFormula after a definition.
 */
#include "expr/symbol_definition.h"

#include "core/host.h"
#include "expr/arrays_functions.h"
#include "expr/compiler.h"
#include "expr/expr_errors.h"
#include "expr/propagation.h"

#include <cstddef>
#include <new>

ExprSymbol* claimSymbol(SymbolTable& table, const std::string& name, SymbolKind kind) {
    ExprSymbol* symbol = findSymbol(table, name);
    if (symbol == nullptr) {
        symbol = addSymbol(table, name);
        if (symbol == nullptr) {
            setExprError(kErrNoMemory);
            return nullptr;
        }
        symbol->kind = kind;
        return symbol;
    }
    // A placeholder of the same kind is taken over even with dependants, because their code
    // already expects that kind.
    if (!symbol->hasFlag(kSymbolPlaceholder) ||
        (symbol->kind != kind && !symbol->dependants.empty())) {
        setExprError(kErrRedefined, symbol->name);
        return nullptr;
    }
    if (symbol->kind != kind) {
        // Must come before the code is cleared, since it finds the entries to remove through that
        // code.
        removeDependencies(symbol);
        symbol->code.clear();
        symbol->value = ExprValue();
        symbol->elements.clear();
        symbol->parameterCount = 0;
        symbol->kind = kind;
    }
    return symbol;
}

ExprSymbol* defineVariable(SymbolTable& table, const std::string& name, const std::string& formula,
                           ChangeCallback callback, void* callbackArgument,
                           ItemRecord* owningItem) {
    // Longer names are cut, so two that differ only past the limit mean the same variable.
    std::string key = name.substr(0, kMaxSymbolName);
    if (isReservedName(key)) {
        setExprError(kErrReservedName, key);
        return nullptr;
    }
    ExprSymbol* variable = claimSymbol(table, key, kSymbolVariable);
    if (variable == nullptr)
        return nullptr;
    try {
        variable->owner.set(owningItem, callbackArgument);
    } catch (const std::bad_alloc&) {
        setExprError(kErrNoMemory);
        return nullptr;
    }
    variable->flags &= ~(kSymbolPlaceholder | kSymbolEvaluated);
    variable->callback = callback;
    // On failure the variable stays defined (without its new formula), so
    // that the code already referring to it keeps a valid target.
    if (setVariableFormula(table, variable, formula) < 0)
        return nullptr;
    return variable;
}

// Gives 1 when the symbol was removed or became a placeholder, 0 when nothing was deleted.
int deleteSymbol(SymbolTable& table, ExprSymbol* symbol) {
    if (symbol == nullptr)
        return 0;
    if (findOwnSymbol(table, symbol->name) != symbol) {
        showMessage("Variable found in slot is different from one being deleted: %s.",
                    symbol->name.c_str());
        return 0;
    }
    if (symbol->kind == kSymbolArray)
        releaseArrayElements(table, symbol->elements.size());
    // A bonus keeps the symbol in the table even when no code reads it.
    if (symbol->dependants.empty() && !symbol->hasFlag(kSymbolHasBonus)) {
        removeDependencies(symbol);
        removeSymbol(table, symbol);
        return 1;
    }

    // Code still refers to it: it stays as a placeholder that code can run.
    unsigned previousFlags = symbol->flags;
    // Set before defineFunction is called, because claimSymbol refuses a name that is defined and
    // no placeholder.
    symbol->flags |= kSymbolPlaceholder;
    switch (symbol->kind) {
    case kSymbolArray:
        freeArrayElements(symbol);
        break;
    case kSymbolFunction:
        if (defineFunction(table, std::string(symbol->name) + "(dummy)", "0") == nullptr) {
            symbol->flags = previousFlags;
            return 0;
        }
        // Set again, as a new definition can clear the flag, the way defineVariable does.
        symbol->flags |= kSymbolPlaceholder;
        break;
    default:
        symbol->callback = nullptr;
        symbol->owner.set(nullptr, nullptr);
        setVariableValue(table, symbol, ExprValue(0));
        break;
    }
    recomputeDependants(table, symbol);
    return 1;
}
