/*
 * Evaluates formulas that call the numeric, random, dice and eval functions, and compares the
 * results or the error codes. The fixture's helpers separate the two outcomes: one expects parsing
 * to succeed and returns the value, the other expects -1 and returns the last error. Random
 * functions are seeded first and then checked by range on each roll, with an average over many
 * rolls where the distribution matters.
 */
#include "core/dice.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Puts the kind number before the text, so a failure message can tell an integer from a text that
// looks the same.
std::string describe(const ExprValue& value) {
    std::string text;
    formatValueToString(value, text);
    return std::to_string(value.kind()) + ":" + text;
}

class NumericBuiltinsTest : public testing::Test {
  protected:
    ExprValue evaluate(const std::string& text) {
        ExprValue value;
        EXPECT_EQ(parseExp(&table, text, value), 0) << text << ": " << exprErrorText();
        return value;
    }
    int failure(const std::string& text) {
        ExprValue value;
        EXPECT_EQ(parseExp(&table, text, value), -1) << text;
        return lastExprError();
    }
    // The kind is checked before integer() is read. After a mismatch the 0 returned also fails the
    // callers' lower bounds.
    int32_t integerOf(const std::string& text) {
        ExprValue value = evaluate(text);
        EXPECT_TRUE(value.isInteger()) << text << " gave " << describe(value);
        return value.isInteger() ? value.integer() : 0;
    }

    SymbolTable table;
};

TEST_F(NumericBuiltinsTest, ResultsByTable) {
    // round takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3, while dround lets an
    // exact half fall: 2.5 gives 2 and 2.500002 gives 3. ceil ignores a tiny excess, so 3.0009
    // stays 3 but 3.01 gives 4, and it moves negative numbers away from zero.
    struct Case {
        const char* text;
        // Results outside the 32-bit range are expected as reals. On a tie min and max give the
        // later argument, so min(2, '2.0') is the text. qindex counts from 1 and clamps its index:
        // 0 picks the first choice and 9 the last.
        ExprValue expected;
    } cases[] = {
        {"integer(-2.9)", -2},
        {"integer(3000000000.0)", 3000000000.0},
        {"integer(-3000000000.5)", -3000000000.0},
        {"integer('12abc')", 12},
        {"integer(7)", 7},
        {"float(2)", 2.0},
        {"float('1.5')", 1.5},
        {"abs(-2.5)", 2.5},
        {"abs('-3')", 3},
        {"abs(-2147483647 - 1)", -2147483647 - 1},
        {"round(0.49999)", 0},
        {"round(2.5)", 3},
        {"round(-2.5)", -3},
        {"round(-0.5)", -1},
        {"round('1.5')", 2},
        {"round(7)", 7},
        {"round(2147483647.0)", 2147483647.0},
        {"round(3000000000.4)", 3000000000.0},
        {"dround(0.5)", 0},
        {"dround(1.5)", 1},
        {"dround(1.6)", 2},
        {"dround(2.5)", 2},
        {"dround(2.500002)", 3},
        {"dround(-2.7)", -3},
        {"ceil(3.0009)", 3},
        {"ceil(3.01)", 4},
        {"ceil(2.0005)", 2},
        {"ceil(-2.1)", -3},
        {"ceil(-0.2)", -1},
        {"ceil('2.1')", 3},
        {"ceil(5)", 5},
        {"log(0)", 0.0},
        {"log10(-100)", 2.0},
        {"log10('1000')", 3.0},
        {"sqrt(-9)", 3.0},
        {"sqrt(16)", 4.0},
        {"rand(0)", 1},
        {"rand(1)", 1},
        {"rand(-1)", 1},
        {"rolldice(2, 0, 6)", 0},
        {"rolldice(2, 3, 0)", 0},
        {"rolldice(0, 3, 6)", 0},
        {"rolldice(3, 3, 1)", 3},
        {"min(2, '2.0')", "2.0"},
        {"max(2.0, 2)", 2},
        {"max(1, 3, 2)", 3},
        {"min(3, 1.5, 2)", 1.5},
        {"min('b', 'A', 'c')", "A"},
        {"max(7)", 7},
        {"qindex(0, 'a', 'b')", "a"},
        {"qindex(9, 'a', 'b')", "b"},
        {"qindex(2, 'a', 'b', 'c')", "b"},
        {"qindex('2', 10, 20)", 20},
        {"eval('1 + 2')", 3},
        {"eval(\"'x'\")", "x"},
        {"eval(5)", 5},
        {"eval(2.5)", 2.5},
    };
    for (const Case& c : cases) {
        ExprValue value = evaluate(c.text);
        EXPECT_EQ(value, c.expected) << c.text << " gave " << describe(value);
    }
}

TEST_F(NumericBuiltinsTest, ErrorsByTable) {
    // rolldice takes one argument or three, and a fourth is reported with the same code as a
    // missing one.
    struct Case {
        const char* text;
        int code;
    } cases[] = {
        {"eval('1+')", kErrIncomplete},
        {"1 + eval('1+')", kErrIncomplete},
        {"eval('undefined_function(1)')", kErrIncomplete},
        {"qindex(1)", kErrStackUnderflow},
        {"rolldice(1, 2)", kErrStackUnderflow},
        {"rolldice(1, 2, 3, 4)", kErrStackUnderflow},
        {"rolldice(1, 2000000, 6)", kErrNumberTooLarge},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failure(c.text), c.code) << c.text;
}

TEST_F(NumericBuiltinsTest, EvalRunsInTheSameTable) {
    ExprValue value;
    ASSERT_EQ(parseExp(&table, "eval('2 * 3') + 1", value), 0);
    EXPECT_EQ(value, ExprValue(7));
    ExprSymbol* x = addSymbol(table, "x");
    x->value = 4;
    // With these flags the value set by hand is used as it stands, without any code to compute it.
    x->flags = kSymbolEvaluated | kSymbolConstant;
    EXPECT_EQ(evaluate("eval('x * x')"), ExprValue(16));

    // A text that evaluates itself stops at the nesting bound.
    ExprSymbol* self = addSymbol(table, "self");
    self->value = ExprValue("eval(self)");
    self->flags = kSymbolEvaluated | kSymbolConstant;
    EXPECT_EQ(failure("eval(self)"), kErrTooComplicated);
}

TEST_F(NumericBuiltinsTest, RandStaysInItsRangeAndIsRoughlyUniform) {
    seedRandomNumbers(12345);
    const int rolls = 3000;
    double sum = 0;
    for (int i = 0; i < rolls; ++i) {
        int32_t r = integerOf("rand(6)");
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 6);
        sum += r;
        int32_t negative = integerOf("rand(-4)");
        ASSERT_GE(negative, 1);
        ASSERT_LE(negative, 4);
    }
    // The mean of 3000 rolls of a fair die varies by about 0.03 around 3.5, so 0.2 leaves ample
    // room.
    EXPECT_NEAR(sum / rolls, 3.5, 0.2);
}

TEST_F(NumericBuiltinsTest, RolldiceKeepsTheHighestDice) {
    seedRandomNumbers(777);
    const int rolls = 2000;
    double bestThree = 0;
    for (int i = 0; i < rolls; ++i) {
        int32_t r = integerOf("rolldice(3, 4, 6)");
        ASSERT_GE(r, 3);
        ASSERT_LE(r, 18);
        bestThree += r;
        // Asking for five of two dice counts both, hence 2 to 12.
        int32_t both = integerOf("rolldice(5, 2, 6)");
        ASSERT_GE(both, 2);
        ASSERT_LE(both, 12);
    }
    // Three of four dice, the lowest dropped, average about 12.24; three
    // plain dice would average 10.5.
    EXPECT_NEAR(bestThree / rolls, 12.24, 0.3);
}

TEST_F(NumericBuiltinsTest, RolldiceOfATextUsesTheDieRoller) {
    seedRandomNumbers(5);
    for (int i = 0; i < 200; ++i) {
        ExprValue value = evaluate("rolldice('3d6+2')");
        ASSERT_TRUE(value.isString());
        int total = std::stoi(value.string());
        ASSERT_GE(total, 5);
        ASSERT_LE(total, 20);
    }
    // Operators apply strictly from the left: (2 + 3) x 4 is 20, where usual precedence would give
    // 14.
    EXPECT_EQ(evaluate("rolldice('2+3x4')"), ExprValue("20"));

    // Created before the bad specification is rolled, so that it receives the message. The formula
    // itself still succeeds and yields an empty text.
    MessageRecorder recorder;
    EXPECT_EQ(evaluate("rolldice('4:3d6')"), ExprValue(""));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "Illegal Die Specification");
}

} // namespace
