/*
 * Evaluates a cost formula without a symbol table and turns an integer, real or string result into
 * a double, leaving cost unchanged on failure.
 */
#include "items/cost_text.h"

#include "core/number_text.h"
#include "expr/expr_eval.h"

bool evaluateCostText(const std::string& text, double& cost) {
    ExprValue value;
    if (parseExp(nullptr, text, value) != 0)
        return false;
    if (value.isInteger())
        cost = value.integer();
    else if (value.isReal())
        cost = value.real();
    else if (value.isString())
        cost = parseDecimal(value.string().c_str());
    return true;
}
