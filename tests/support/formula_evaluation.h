#pragma once
// Formulas evaluated in a table, for the tests of built-in functions.

#include "expr/expr_errors.h"
#include "expr/expr_eval.h"

#include <gtest/gtest.h>

#include <string>

// The kind and text of a value, so that a failed comparison tells both.
inline std::string describeValue(const ExprValue& value) {
    std::string text;
    formatValueToString(value, text);
    return std::to_string(value.kind()) + ":" + text;
}

// The value of the formula; a failure fails the test.
inline ExprValue evaluateFormula(SymbolTable& table, const std::string& text) {
    ExprValue value;
    EXPECT_EQ(parseExp(&table, text, value), 0) << text << ": " << exprErrorText();
    return value;
}

// The error code of a formula that must fail.
inline int formulaFailure(SymbolTable& table, const std::string& text) {
    ExprValue value;
    EXPECT_EQ(parseExp(&table, text, value), -1) << text << " gave " << describeValue(value);
    return lastExprError();
}

// Evaluates each formula of the table and compares it with its value.
struct FormulaCase {
    const char* text;
    ExprValue expected;
};
template <std::size_t N>
void expectFormulaValues(SymbolTable& table, const FormulaCase (&cases)[N]) {
    for (const FormulaCase& c : cases) {
        ExprValue value = evaluateFormula(table, c.text);
        EXPECT_EQ(value, c.expected) << c.text << " gave " << describeValue(value);
    }
}

struct FormulaErrorCase {
    const char* text;
    int code;
};
template <std::size_t N>
void expectFormulaErrors(SymbolTable& table, const FormulaErrorCase (&cases)[N]) {
    for (const FormulaErrorCase& c : cases)
        EXPECT_EQ(formulaFailure(table, c.text), c.code) << c.text;
}
