#pragma once
// The binary operators of formulas: arithmetic, comparison, power, remainder
// and logic over integers, reals and texts, with the conversions between them.

#include "expr/expr_value.h"
#include "expr/opcodes.h"

#include <iterator>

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

// Every binary operator, for code that handles each of them alike.
#define VELL_BINARY_OPERATORS(X)                                                                   \
    X(kOpSubtract)                                                                                 \
    X(kOpAdd)                                                                                      \
    X(kOpMultiply)                                                                                 \
    X(kOpDivide)                                                                                   \
    X(kOpPower)                                                                                    \
    X(kOpMod)                                                                                      \
    X(kOpLess)                                                                                     \
    X(kOpLessEqual)                                                                                \
    X(kOpGreater)                                                                                  \
    X(kOpGreaterEqual)                                                                             \
    X(kOpEqual)                                                                                    \
    X(kOpNotEqual)                                                                                 \
    X(kOpAnd)                                                                                      \
    X(kOpOr)

constexpr Opcode kBinaryOperators[] = {
#define VELL_BINARY_OPERATOR_ENTRY(opcode) opcode,
    VELL_BINARY_OPERATORS(VELL_BINARY_OPERATOR_ENTRY)
#undef VELL_BINARY_OPERATOR_ENTRY
};

constexpr bool listsEveryBinaryOperatorOnce() {
    for (int op = 0; op <= kMaxTokenKind; ++op) {
        int listed = 0;
        for (Opcode entry : kBinaryOperators)
            listed += entry == op ? 1 : 0;
        if (listed != (isBinaryOperator(static_cast<Opcode>(op)) ? 1 : 0))
            return false;
    }
    return true;
}
static_assert(listsEveryBinaryOperatorOnce());
