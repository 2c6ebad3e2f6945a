#pragma once
// The binary operators of formulas: arithmetic, comparison, power, remainder
// and logic over integers, reals and texts, with the conversions between them.

#include "core/expr/expr_value.h"
#include "core/expr/opcodes.h"

// Applies the operator to first and second (first is the left operand); the
// result replaces first and second is freed. Returns 0 or a negative error
// code (also left via setExprError).
int applyBinaryOperator(Opcode op, ExprValue& first, ExprValue& second);

constexpr bool isArithmeticOperator(Opcode op) {
    switch (op) {
    case kOpSubtract:
    case kOpAdd:
    case kOpMultiply:
    case kOpDivide:
    case kOpPower:
    case kOpMod:
        return true;
    default:
        return false;
    }
}

constexpr bool isComparisonOperator(Opcode op) {
    switch (op) {
    case kOpLess:
    case kOpLessEqual:
    case kOpGreater:
    case kOpGreaterEqual:
    case kOpEqual:
    case kOpNotEqual:
        return true;
    default:
        return false;
    }
}

// Whether the opcode is one of the binary operators above.
constexpr bool isBinaryOperator(Opcode op) {
    return isArithmeticOperator(op) || isComparisonOperator(op) || op == kOpAnd || op == kOpOr;
}
