#pragma once
// The arithmetic, comparison and logic of two numbers: the rules that nearly
// every operator of every formula comes down to, kept inline so that the
// interpreter settles numbers without a call. The rules write into any value
// type that offers ExprValue's number accessors, so that a run on plain
// number slots applies the very same rules.

#include "expr/opcodes.h"

#include <cmath>
#include <cstdint>

namespace numeric_rules {

// The relation of a comparison operator given the sign of a comparison.
[[gnu::always_inline]] inline int32_t holds(Opcode op, int order) {
    switch (op) {
    case kOpLess:
        return order < 0;
    case kOpLessEqual:
        return order <= 0;
    case kOpGreater:
        return order > 0;
    case kOpGreaterEqual:
        return order >= 0;
    case kOpEqual:
        return order == 0;
    default:
        return order != 0;
    }
}

// 32-bit integer arithmetic wraps on overflow.
inline int32_t wrap(uint32_t bits) {
    return static_cast<int32_t>(bits);
}

inline int32_t wrappingPower(int32_t base, int32_t exponent) {
    uint32_t result = 1;
    uint32_t factor = static_cast<uint32_t>(base);
    for (uint32_t e = static_cast<uint32_t>(exponent); e != 0; e >>= 1) {
        if (e & 1)
            result *= factor;
        factor *= factor;
    }
    return wrap(result);
}

template <typename Value>
inline void integerPower(int32_t a, int32_t b, Value& result) {
    if (b == 0) {
        result.setInteger(1);
        return;
    }
    double p = std::pow(static_cast<double>(a), static_cast<double>(b));
    if (p > 2147483647.0 || p < -2147483647.0 || b < 0)
        result.setReal(std::fmax(-1e38, std::fmin(1e38, p)));
    else
        result.setInteger(wrappingPower(a, b));
}

// The rules write their result into result, which may be an operand.
template <typename Value>
[[gnu::always_inline]] inline void integerRule(Opcode op, int32_t a, int32_t b, Value& result) {
    uint32_t ua = static_cast<uint32_t>(a);
    uint32_t ub = static_cast<uint32_t>(b);
    switch (op) {
    case kOpAdd:
        return result.setInteger(wrap(ua + ub));
    case kOpSubtract:
        return result.setInteger(wrap(ua - ub));
    case kOpMultiply:
        return result.setInteger(wrap(ua * ub));
    case kOpMod:
        // -2147483648 mod -1 would trap in hardware; its remainder is 0.
        return result.setInteger(b == 0 || b == -1 ? int32_t{0} : a % b);
    case kOpPower:
        return integerPower(a, b, result);
    case kOpAnd:
        return result.setInteger(a != 0 && b != 0);
    case kOpOr:
        return result.setInteger(a != 0 || b != 0);
    default: // a comparison; "/" never comes here, its dividend became a real
        return result.setInteger(holds(op, a < b ? -1 : (a > b ? 1 : 0)));
    }
}

template <typename Value>
[[gnu::always_inline]] inline void realRule(Opcode op, double a, double b, Value& result) {
    switch (op) {
    case kOpAdd:
        return result.setReal(a + b);
    case kOpSubtract:
        return result.setReal(a - b);
    case kOpMultiply:
        return result.setReal(a * b);
    case kOpDivide:
        return result.setReal(b == 0.0 ? 0.0 : a / b);
    case kOpMod:
        return result.setReal(b == 0.0 ? 0.0 : std::fmod(a, b));
    case kOpPower:
        return result.setReal(b == 0.0 ? 1.0 : std::pow(a, b));
    case kOpAnd:
        return result.setInteger(a != 0.0 && b != 0.0);
    case kOpOr:
        return result.setInteger(a != 0.0 || b != 0.0);
    default:
        // Unordered (NaN) operands satisfy only "<>".
        if (std::isnan(a) || std::isnan(b))
            return result.setInteger(op == kOpNotEqual);
        return result.setInteger(holds(op, a < b ? -1 : (a > b ? 1 : 0)));
    }
}

} // namespace numeric_rules

// When both operands are numbers, applies the operator, puts the result in
// first and returns true; otherwise leaves both alone and returns false.
// Always inline: where the operator is known, only its own rule is left.
template <typename Value>
[[gnu::always_inline]] inline bool applyNumericOperator(Opcode op, Value& first,
                                                        const Value& second) {
    using namespace numeric_rules;
    if (first.isInteger() && second.isInteger()) {
        if (op == kOpDivide) // 7 / 2 is 3.5
            realRule(op, first.integer(), second.integer(), first);
        else
            integerRule(op, first.integer(), second.integer(), first);
        return true;
    }
    if ((first.isReal() || first.isInteger()) && (second.isReal() || second.isInteger())) {
        double a = first.isReal() ? first.real() : first.integer();
        double b = second.isReal() ? second.real() : second.integer();
        realRule(op, a, b, first);
        return true;
    }
    return false;
}
