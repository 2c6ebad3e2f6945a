#pragma once
// Argument conversions that the groups of built-ins share.

#include "expr/builtin_calls.h"
#include "expr/expr_errors.h"

#include <string>

// Converts arguments first .. first + count - 1 to texts in place: 0, or
// -3 when one cannot be converted (an array) or allocated.
inline int textArguments(BuiltinCall& call, int first, int count) {
    for (int i = first; i < first + count; ++i)
        if (!forceString(call.arguments[i]))
            return kErrNoMemory;
    return kExprOk;
}

// The array an argument refers to; null when it is not a reference to an
// array.
inline ExprSymbol* arrayArgument(const ExprValue& value) {
    if (value.kind() != kExprArray || !value.array() || value.array()->kind != kSymbolArray)
        return nullptr;
    return value.array();
}

// The variable of that name, defined with the formula "0" when the table has
// none or only a placeholder; null when that definition fails.
inline ExprSymbol* findOrDefineVariable(SymbolTable& table, const std::string& name) {
    ExprSymbol* symbol = findSymbol(table, name);
    if (symbol == nullptr || symbol->hasFlag(kSymbolPlaceholder))
        symbol = defineVariable(table, name, "0", nullptr, nullptr, nullptr);
    return symbol;
}
