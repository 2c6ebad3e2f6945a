#pragma once
// How formulas read a variable and its bonus as numbers: the same rules for
// the general run and for the run on plain number slots.

#include "expr/expr_value.h"
#include "expr/numeric_rules.h"
#include "expr/symbol_table.h"

#include <cstdint>

// The bonus as the integer it is truncated to, clamped like forceInteger.
inline int32_t truncatedBonus(double bonus) {
    ExprValue value(bonus);
    forceInteger(value);
    return value.integer();
}

// A number held by the variable, where an unset one (integer 0 or real 0.0)
// reads as its bonus. False, with into left alone, when it holds no number.
// Laid out for what most formulas read: a variable set to an integer.
template <typename Value>
[[gnu::always_inline]] inline bool readNumber(const ExprSymbol& symbol, Value& into) {
    const ExprValue& value = symbol.value;
    if (value.isInteger()) [[likely]] {
        if (value.integer() != 0) [[likely]]
            into.setInteger(value.integer());
        else
            into.setReal(symbol.bonus);
        return true;
    }
    if (value.isReal()) {
        into.setReal(value.real() == 0.0 ? symbol.bonus : value.real());
        return true;
    }
    return false;
}

// The value without its bonus; a variable that holds no number reads as the
// bonus's integer part.
template <typename Value>
inline void readValueLessBonus(const ExprSymbol& symbol, Value& into) {
    const ExprValue& value = symbol.value;
    if (value.isInteger())
        into.setInteger(numeric_rules::wrap(static_cast<uint32_t>(value.integer()) -
                                            static_cast<uint32_t>(truncatedBonus(symbol.bonus))));
    else if (value.isReal())
        into.setReal(value.real() - symbol.bonus);
    else
        into.setInteger(truncatedBonus(symbol.bonus));
}

// Negates a number in place; integers wrap.
template <typename Value>
inline void negateNumber(Value& value) {
    if (value.isReal())
        value.setReal(-value.real());
    else
        value.setInteger(numeric_rules::wrap(0u - static_cast<uint32_t>(value.integer())));
}
