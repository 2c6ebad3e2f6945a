/*
 * Settles operand types in steps that rely on their order: a purely numeric attempt, refusal of
 * arrays and locals, text conversions, then one rule for integers or reals. The result lands in
 * the left operand and the right one is emptied, while the error returns skip that reset.
 */
#include "expr/operators.h"

#include "expr/expr_errors.h"
#include "expr/numeric_rules.h"
#include "expr/symbol_table.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using namespace numeric_rules;

bool isNumeric(const ExprValue& value) {
    return value.isString() && isNumericString(value.string().c_str());
}

void forceNumber(ExprValue& value) {
    if (isNumeric(value))
        forceDouble(value);
    else if (value.isString())
        forceInteger(value);
}

bool isReference(const ExprValue& value) {
    return value.kind() == kExprArray || value.kind() == kExprLocal;
}

} // namespace

int applyBinaryOperator(Opcode op, ExprValue& a, ExprValue& b) {
    if (applyNumericOperator(op, a, b))
        return kExprOk;
    // An array used as a number has no meaningful value.
    if (isReference(a) || isReference(b))
        return setExprError(kErrWrongTypeForIndex);

    // Comparisons are left out: "10" + "9" adds as reals, but "10" < "9" compares as text.
    if (a.isString() && b.isString() && isArithmeticOperator(op) && isNumeric(a) && isNumeric(b)) {
        forceDouble(a);
        forceDouble(b);
    }
    if (a.isString() && b.isInteger() && isNumeric(a))
        forceDouble(a);
    else if (b.isString() && a.isInteger() && isNumeric(b))
        forceDouble(b);
    // Numeric text facing an integer is already real here, so only other text gets this far: 5
    // against "abc" becomes "5" against "abc".
    if (isComparisonOperator(op) && (a.isString() || b.isString()) &&
        (a.isInteger() || b.isInteger())) {
        if (!forceString(a) || !forceString(b))
            return setExprError(kErrNoMemory);
    }
    // Texts still paired under arithmetic give 0, as in "12" + "abc".
    if (a.isString() && b.isString()) {
        // Texts compare like symbol names: ASCII letters folded, then bytes.
        int32_t truth =
            isComparisonOperator(op) ? holds(op, compareSymbolNames(a.string(), b.string())) : 0;
        a = ExprValue(truth);
        b = ExprValue();
        return kExprOk;
    }
    // 7 / 2 divides as reals: b follows a below.
    if (op == kOpDivide && a.isInteger())
        forceDouble(a);
    forceNumber(a);
    forceNumber(b);
    if (a.isReal())
        forceDouble(b);
    else if (b.isReal())
        forceDouble(a);
    if (a.isInteger())
        integerRule(op, a.integer(), b.integer(), a);
    else
        realRule(op, a.real(), b.real(), a);
    b = ExprValue();
    return kExprOk;
}
