/*
 * Turns check results into pass or fail and prepares their messages; the value comes by copy
 * because forcing it to an integer changes it.
 */
#include "dialogs/check_result.h"

#include "expr/expr_value.h"
#include "valuation/item_checks.h"

bool checkPasses(ExprValue value) {
    forceInteger(value);
    return value.integer() != 0;
}

std::string resolveCheckMessage(CharacterSheet& sheet, const std::string& message) {
    return resolveDollarExpression(sheet, nullptr, message, nullptr);
}
