#pragma once
// The binary operators of formulas: arithmetic, comparison, power, remainder
// and logic over integers, reals and texts, with the conversions between them.

#include "core/expr/expr_value.h"
#include "core/expr/opcodes.h"

// Applies the operator to first and second (first is the left operand); the
// result replaces first and second is freed. Returns 0 or a negative error
// code (also left via setExprError).
int applyBinaryOperator(Opcode op, ExprValue& first, ExprValue& second);

// Whether the opcode is one of the binary operators above.
constexpr bool isBinaryOperator(Opcode op) {
    switch (op) {
    case kOpSubtract:
    case kOpAdd:
    case kOpMultiply:
    case kOpDivide:
    case kOpPower:
    case kOpMod:
    case kOpLess:
    case kOpLessEqual:
    case kOpGreater:
    case kOpGreaterEqual:
    case kOpEqual:
    case kOpNotEqual:
    case kOpAnd:
    case kOpOr:
        return true;
    default:
        return false;
    }
}
