// Formulas on numbers take the run on plain number slots, divisions by a
// power of two and calls of the pure numeric built-ins included; each must
// give what the run on ExprValues gives for the same formula, kind and all.
#include "expr/compiler.h"
#include "expr/evaluation_bounds.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/interpreter.h"
#include "expr/number_run.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string describe(const ExprValue& value) {
    std::string text;
    formatValueToString(value, text);
    return std::to_string(value.kind()) + ":" + text;
}

class NumberRunTest : public testing::Test {
  protected:
    NumberRunTest() {
        const char* const variables[][2] = {
            {"Str", "16"},          {"Dex", "15"},
            {"Level", "5"},         {"Zero", "0"},
            {"Half", "0.5"},        {"Neg", "-7"},
            {"Huge", "2147483647"}, {"Lowest", "-2147483647 - 1"},
            {"Word", "'a'"},        {"Other", "'b'"},
        };
        for (const auto& variable : variables)
            EXPECT_NE(defineVariable(table, variable[0], variable[1], nullptr, nullptr, nullptr),
                      nullptr)
                << variable[0];
    }

    // The formula's value through the run on numbers, which it must take.
    ExprValue onNumbers(const std::string& text) {
        ExprCode code;
        bool constant = false;
        EXPECT_GE(compileExpression(&table, text, code, {}, constant), 0) << text;
        EXPECT_NE(code.numberInstructions(), nullptr) << text << " does not run on numbers";
        ExprValue value("unset");
        EXPECT_EQ(runExprCode(table, "test", code, value, nullptr, 0, nullptr), 0) << text;
        return value;
    }

    // The same formula through the run on ExprValues: two texts compared add
    // the integer 0, which changes neither the value nor its kind, and the
    // variables holding them hand the formula over.
    ExprValue onValues(const std::string& text) {
        ExprCode code;
        bool constant = false;
        const std::string general = "(" + text + ") + (Word = Other)";
        EXPECT_GE(compileExpression(&table, general, code, {}, constant), 0) << general;
        ExprValue value("unset");
        EXPECT_EQ(runExprCode(table, "test", code, value, nullptr, 0, nullptr), 0) << general;
        return value;
    }

    // Both runs give the expected value, kind and all.
    void expectFromBothRuns(const char* text, const ExprValue& expected) {
        const ExprValue fast = onNumbers(text);
        EXPECT_EQ(fast, expected) << text << " gave " << describe(fast);
        const ExprValue general = onValues(text);
        EXPECT_EQ(general, expected) << text << " gave " << describe(general);
    }

    SymbolTable table;
    MessageRecorder messages;
};

struct Case {
    const char* text;
    ExprValue expected;
};

TEST_F(NumberRunTest, ResultsMatchTheGeneralRun) {
    const Case cases[] = {
        {"(Str - 10) / 2", 3.0},
        {"Level * 4 + (Dex - 10) * Level", 45},
        {"Dex > 14 ? 2 : 0", 2},
        {"2 ^ (Level / 4) * 1.5", std::pow(2.0, 1.25) * 1.5},
        {"-(Str - 10) + Dex * 0.5", 1.5},
        {"(Str + Dex + Level) / 3 - Level * 0.25", 10.75},
        {"max(Str, Dex) - min(Level, 3) + abs(Dex - 20)", 18},
        {"sqrt(Str * Dex) + Level", std::sqrt(240.0) + 5},
        // Division gives a real, whole or not; by zero, 0.0.
        {"Str / 2", 8.0},
        {"Dex / 2", 7.5},
        {"Dex / -4", -3.75},
        {"Dex / 3", 5.0},
        {"Str / 3", 16.0 / 3},
        {"Huge / 2", 1073741823.5},
        {"Lowest / -2147483647 - 1", 2147483648.0 / 2147483647.0 - 1},
        {"Half / 2", 0.25},
        {"Str / (-2147483647 - 1)", 16.0 / -2147483648.0},
        {"Str / 0", 0.0},
        {"Str / Zero", 0.0},
        {"Str / (Level - 5)", 0.0},
        {"(Neg - 10) / 2.0", -8.5},
        // The built-ins keep their kinds: ties keep the later argument.
        {"max(Level, 5.0)", 5.0},
        {"max(5.0, Level)", 5},
        {"min(Str, Dex, Level, 9)", 5},
        {"min(Half, Zero)", 0.0},
        {"max(Str)", 16},
        {"abs(Neg)", 7},
        {"abs(Lowest)", -2147483647 - 1},
        {"abs(Neg / 2)", 3.5},
        {"integer(Dex / 2)", 7},
        {"integer(Neg / 2)", -3},
        {"integer(Huge * 2.0)", 4294967294.0},
        {"round(Dex / 2)", 8},
        {"round(Neg / 2)", -4},
        {"dround(Dex / 2)", 7},
        {"ceil(Dex / 2)", 8},
        {"ceil(Level)", 5},
        {"float(Level)", 5.0},
        {"sqrt(-Str)", 4.0},
        {"log(Zero)", 0.0},
        {"log10(Str * 0 + 100)", 2.0},
        {"log(Level) > 1.6", 1},
        // The result's kind is the last step's, whatever the slot held before.
        {"Half * 4 > 1", 1},
        {"Level + Half", 5.5},
        {"integer(Half * 6)", 3},
    };
    for (const Case& c : cases)
        expectFromBothRuns(c.text, c.expected);
}

// A variable with an operator and a constant or another variable, and that
// with an operator and a constant, run as one step each: with the result,
// kind and all, of the same steps taken one by one, where integers wrap,
// division gives a real, by zero 0.0, and an unset variable reads as its
// real bonus.
TEST_F(NumberRunTest, ShortShapesRunAsOneStepWithTheResultsOfTheGeneralRun) {
    const Case cases[] = {
        // A variable with an integer.
        {"Str - 10", 6},
        {"Huge + 1", -2147483647 - 1},
        {"Lowest - 1", 2147483647},
        {"Huge * 2", -2},
        {"Dex / 2", 7.5},
        {"Str / 0", 0.0},
        {"Half * 3", 1.5},
        {"Zero + 1", 1.0},
        // A variable with a real.
        {"Str - 10.5", 5.5},
        {"Neg * 0.5", -3.5},
        {"Str / 0.0", 0.0},
        {"Zero + 0.5", 0.5},
        // Two variables.
        {"Str + Dex", 31},
        {"Huge + Huge", -2},
        {"Str / Zero", 0.0},
        {"Dex / Level", 3.0},
        {"Str - Half", 15.5},
        // Then an operator with an integer: a power of two divides by its
        // reciprocal, any other divisor as it is.
        {"(Str - 10) / 2", 3.0},
        {"(Neg - 10) / 4", -4.25},
        {"(Str - 10) / 3", 2.0},
        {"(Str - 10) / 0", 0.0},
        {"(Str + 5) * 2", 42},
        {"(Huge + 1) * 2", 0},
        {"(Lowest + Lowest) - 1", -1},
        {"(Zero - 10) / 2", -5.0},
        {"(Str * Dex) / 4", 60.0},
        {"(Half * 3) - 1", 0.5},
        // Then an operator with a real.
        {"(Str - 10.5) * 2.0", 11.0},
        {"(Str + Dex) * 0.5", 15.5},
        {"(Str + 1) / 0.0", 0.0},
        {"(Level * 3) - 0.25", 14.75},
    };
    for (const Case& c : cases) {
        ExprCode code;
        bool constant = false;
        ASSERT_GE(compileExpression(&table, c.text, code, {}, constant), 0) << c.text;
        EXPECT_GT(code.numberRun(), kStepByStepCallingOutRun) << c.text << " runs step by step";
        expectFromBothRuns(c.text, c.expected);
    }
}

// A name the binder holds reads the holder's value as it is, on numbers
// too: an integer 0 stays an integer (a variable would read as its bonus),
// and a text hands the formula to the run on ExprValues.
TEST_F(NumberRunTest, BoundValuesReadAsTheyAre) {
    ExprSymbol held;
    held.flags = kSymbolEvaluated | kSymbolConstant;
    held.bonus = 4.0;
    table.nameBinder = [&](const std::string& name) { return name == "a" ? &held : nullptr; };
    ExprCode code;
    bool constant = false;
    ASSERT_GE(compileExpression(&table, "a + Str + 3", code, {}, constant), 0);
    table.nameBinder = nullptr;
    ASSERT_NE(code.numberInstructions(), nullptr);
    const struct {
        ExprValue held;
        const char* same; // the formula with the held value written in
    } cases[] = {{0, "0 + Str + 3"}, {2.5, "2.5 + Str + 3"}, {"7x", "'7x' + Str + 3"}};
    for (const auto& c : cases) {
        held.value = c.held;
        ExprValue value("unset");
        ASSERT_EQ(runExprCode(table, "test", code, value, nullptr, 0, nullptr), 0) << c.same;
        ExprValue expected;
        ASSERT_EQ(parseExp(&table, c.same, expected), 0) << c.same;
        EXPECT_EQ(value, expected) << c.same << " gave " << describe(value);
    }
}

// A variable that holds no number hands the whole formula to the run on
// ExprValues, where the built-ins convert it as they always did.
TEST_F(NumberRunTest, TextsInVariablesTakeTheGeneralRules) {
    ASSERT_NE(defineVariable(table, "Name", "'12abc'", nullptr, nullptr, nullptr), nullptr);
    const Case cases[] = {
        {"abs(Name)", 12},
        {"integer(Name) / 4", 3.0},
        {"max(Name, 3)", "12abc"},
        {"min(Name, 3)", 3},
        // Shapes that run as one step hand over too.
        {"Name - 2", 10},
        {"Name * 0.5", 6.0},
        {"Str + Name", 28},
        {"(Name - 2) / 2", 5.0},
    };
    for (const Case& c : cases) {
        ExprValue value;
        ASSERT_EQ(parseExp(&table, c.text, value), 0) << c.text << ": " << exprErrorText();
        EXPECT_EQ(value, c.expected) << c.text << " gave " << describe(value);
    }
}

// A run on numbers keeps the entry's rules on errors: it clears the error an
// earlier evaluation left, and an evaluation given up refuses it, leaving
// the result as it was.
TEST_F(NumberRunTest, RunsOnNumbersClearAndRefuseAsEveryRunDoes) {
    ExprCode code;
    bool constant = false;
    ASSERT_GE(compileExpression(&table, "(Str - 10) / 2", code, {}, constant), 0);
    ASSERT_GT(code.numberRun(), kStepByStepCallingOutRun);
    ExprValue value("kept");
    setExprError(kErrSymbolUndefined, "Missing");
    ASSERT_EQ(runExprCode(table, "test", code, value, nullptr, 0, nullptr), 0);
    EXPECT_EQ(lastExprError(), kExprOk);
    EXPECT_EQ(value, ExprValue(3.0));

    value = ExprValue("kept");
    {
        EvaluationScope evaluation;
        giveUpEvaluation();
        EXPECT_EQ(runExprCode(table, "test", code, value, nullptr, 0, nullptr), kErrTooComplicated);
        EXPECT_EQ(runPolledExprCode(table, "test", code, value, nullptr, 0, nullptr),
                  kErrTooComplicated);
    }
    EXPECT_EQ(lastExprError(), kErrTooComplicated);
    EXPECT_EQ(value, ExprValue("kept"));
}

} // namespace
