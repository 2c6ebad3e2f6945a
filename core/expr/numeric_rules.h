#pragma once
// The arithmetic, comparison and logic of two numbers: the rules that nearly
// every operator of every formula comes down to, kept inline so that the
// interpreter settles numbers without a call.

#include "core/expr/expr_value.h"
#include "core/expr/opcodes.h"

#include <cmath>
#include <cstdint>

namespace numeric_rules {

// The relation of a comparison operator given the sign of a comparison.
inline int32_t holds(Opcode op, int order) {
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

inline ExprValue integerPower(int32_t a, int32_t b) {
    if (b == 0)
        return ExprValue(int32_t{1});
    double p = std::pow(static_cast<double>(a), static_cast<double>(b));
    if (p > 2147483647.0 || p < -2147483647.0 || b < 0)
        return ExprValue(std::fmax(-1e38, std::fmin(1e38, p)));
    return ExprValue(wrappingPower(a, b));
}

inline ExprValue integerRule(Opcode op, int32_t a, int32_t b) {
    uint32_t ua = static_cast<uint32_t>(a);
    uint32_t ub = static_cast<uint32_t>(b);
    switch (op) {
    case kOpAdd:
        return ExprValue(wrap(ua + ub));
    case kOpSubtract:
        return ExprValue(wrap(ua - ub));
    case kOpMultiply:
        return ExprValue(wrap(ua * ub));
    case kOpMod:
        // -2147483648 mod -1 would trap in hardware; its remainder is 0.
        return ExprValue(b == 0 || b == -1 ? int32_t{0} : a % b);
    case kOpPower:
        return integerPower(a, b);
    case kOpAnd:
        return ExprValue(int32_t{a != 0 && b != 0});
    case kOpOr:
        return ExprValue(int32_t{a != 0 || b != 0});
    default: // a comparison; "/" never comes here, its dividend became a real
        return ExprValue(holds(op, a < b ? -1 : (a > b ? 1 : 0)));
    }
}

inline ExprValue realRule(Opcode op, double a, double b) {
    switch (op) {
    case kOpAdd:
        return ExprValue(a + b);
    case kOpSubtract:
        return ExprValue(a - b);
    case kOpMultiply:
        return ExprValue(a * b);
    case kOpDivide:
        return ExprValue(b == 0.0 ? 0.0 : a / b);
    case kOpMod:
        return ExprValue(b == 0.0 ? 0.0 : std::fmod(a, b));
    case kOpPower:
        return ExprValue(b == 0.0 ? 1.0 : std::pow(a, b));
    case kOpAnd:
        return ExprValue(int32_t{a != 0.0 && b != 0.0});
    case kOpOr:
        return ExprValue(int32_t{a != 0.0 || b != 0.0});
    default:
        // Unordered (NaN) operands satisfy only "<>".
        if (std::isnan(a) || std::isnan(b))
            return ExprValue(int32_t{op == kOpNotEqual});
        return ExprValue(holds(op, a < b ? -1 : (a > b ? 1 : 0)));
    }
}

} // namespace numeric_rules

// When both operands are numbers, applies the operator, puts the result in
// first and returns true; otherwise leaves both alone and returns false.
inline bool applyNumericOperator(Opcode op, ExprValue& first, ExprValue& second) {
    using namespace numeric_rules;
    if (first.isInteger() && second.isInteger()) {
        if (op == kOpDivide) // 7 / 2 is 3.5
            first = realRule(op, first.integer(), second.integer());
        else
            first = integerRule(op, first.integer(), second.integer());
        return true;
    }
    if ((first.isReal() || first.isInteger()) && (second.isReal() || second.isInteger())) {
        double a = first.isReal() ? first.real() : first.integer();
        double b = second.isReal() ? second.real() : second.integer();
        first = realRule(op, a, b);
        return true;
    }
    return false;
}
