/*
 * Checks the text functions of the formula language by evaluating formulas against tables of
 * expected values or error codes. Number separators are fixed around each test because formatted
 * numbers contain them. The split tests read the target variables or array after the call, since
 * the return value is only a count, and the last test reads the recorded messages.
 */
#include "core/number_separators.h"
#include "expr/arrays_functions.h"
#include "tests/support/formula_evaluation.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StringBuiltinsTest : public testing::Test {
  protected:
    void SetUp() override { setNumberSeparators(",", "."); }
    // Runs even after a failed assertion, so the separators set above do not carry over into other
    // tests.
    void TearDown() override { setNumberSeparators({}, {}); }

    std::vector<ExprValue> elements(const char* name) { return findSymbol(table, name)->elements; }

    SymbolTable table;
    MessageRecorder messages;
};

TEST_F(StringBuiltinsTest, ResultsByTable) {
    // Positions count from 1, and a start outside the text gives an empty result. A search text
    // between two slashes is a regular expression, but a single '/' is searched as it is. chrval
    // wraps at 256, so 321 gives the character 65.
    const FormulaCase cases[] = {
        {"strlen('abc')", 3},
        {"strlen(12.5)", 4},
        {"substr('abcdef', 3, 2)", "cd"},
        {"substr('abc', 2, 10)", "bc"},
        {"substr('abc', 0, 2)", ""},
        {"substr('abc', 4, 1)", ""},
        {"substr('abc', 1, -1)", ""},
        {"substr(12345, 2, 3)", "234"},
        {"strindex('Hello', 'LL')", 3},
        {"strindex('Hello', '/l+o/')", 3},
        {"strindex('Hello', '/z/')", 0},
        {"strindex('', '')", 0},
        {"strindex('abc', '')", 1},
        {"strindex('a/b', '/')", 2},
        {"dupstr('ab', 3)", "ababab"},
        {"dupstr('x', -2)", ""},
        {"strlen(dupstr('ab', 32768))", 65536},
        {"chrval(65)", "A"},
        {"chrval(321)", "A"},
        {"chrval(0)", ""},
        {"tolower('AbC\xc9')", "abc\xe9"},
        {"toupper('abc')", "ABC"},
        {"toupper('hello wORLD', 0)", "HELLO WORLD"},
        {"toupper('hello wORLD', 1)", "Hello WORLD"},
        {"concat('', ', ', 'b')", "b"},
        {"concat('a', ', ', 'b')", "a, b"},
        {"concat('a', 'b')", "ab"},
        {"concat('a', 5, 'b')", "ab"},
        {"concat(1, 2.5)", "12.5"},
        {"replaceToken('a b ab a_', 'A', 'xy')", "xy b ab a_"},
        {"replaceToken('abc', '', 'x')", "abc"},
    };
    // With three arguments concat writes the middle one only between two non-empty texts, and
    // drops it when it is a number. replaceToken replaces whole words, so 'ab' and 'a_' stay.
    expectFormulaValues(table, cases);
}

TEST_F(StringBuiltinsTest, FormatByTable) {
    // The number in a directive means decimals for d and n but zero-padded width for x, and s
    // ignores it. A directive without an argument leaves just its letter. An unknown letter is
    // copied and uses up no argument, so '%q%s' still gives 'a' to the s.
    const FormulaCase cases[] = {
        {"format('%d-%s', 3, 'x')", "3-x"},
        {"format('%2d', 3.14159)", "3.14"},
        {"format('%+d', 0)", "+0"},
        {"format('%-d', 0)", "-0"},
        {"format('%-d', 5)", "+5"},
        {"format('%+d', -5)", "-5"},
        {"format('%d', 2.5)", "2.5"},
        {"format('%5s', 'x')", "x"},
        {"format('%4x', 255)", "00ff"},
        {"format('%X', -1)", "FFFFFFFF"},
        {"format('%o %b', 8, 5)", "10 101"},
        {"format('%x', '17')", "11"},
        {"format('%d')", "d"},
        {"format('%+5x')", "x"},
        {"format('100%%')", "100%"},
        {"format('100%')", "100%"},
        {"format('%q%s', 'a')", "qa"},
        {"format('%s', 'a', 'left over')", "a"},
        {"format('%n', 1234567.5)", "1,234,567.5"},
        {"format('%+2n', 1234)", "+1,234.00"},
        {"format('%0n', 2.5)", "3"},
        {"format('%n', 'as is')", "as is"},
    };
    expectFormulaValues(table, cases);
}

TEST_F(StringBuiltinsTest, FormatWidthsFromTheTextAreBounded) {
    ExprValue padded = evaluateFormula(table, "format('%999999999x', 1)");
    ASSERT_TRUE(padded.isString());
    // The requested width is cut to 255 characters: 254 zeros and the digit.
    EXPECT_EQ(padded.string(), std::string(254, '0') + "1");
    ExprValue decimals = evaluateFormula(table, "format('%999999999d', 1)");
    ASSERT_TRUE(decimals.isString());
    EXPECT_LT(decimals.string().size(), 100u);
}

TEST_F(StringBuiltinsTest, ReplaceStringByTable) {
    const FormulaCase cases[] = {
        {"replaceString('aXbxc', 'x', '-')", "a-b-c"},
        {"replaceString('2024-05', '/([0-9]+)-([0-9]+)/', '\\2/\\1')", "05/2024"},
        {"replaceString('ab', '/(a)(x)?/', '[\\2\\0]')", "[a]b"},
        {"replaceString('ab', 'B', '<\\0\\1>')", "a<b>"},
        {"replaceString('ab', 'b', 'c\\d\\')", "ac\\d\\"},
        {"replaceString('aaa', '/^a/', 'b')", "baa"},
        {"replaceString('abc', '', 'x')", "abc"},
        {"replaceString('abc', '/x*/', '-')", "-a-b-c-"},
        {"replaceString('', '/x*/', '-')", "-"},
    };
    expectFormulaValues(table, cases);
}

TEST_F(StringBuiltinsTest, SplitIntoVariables) {
    EXPECT_EQ(evaluateFormula(table, "split('a;b;c', ';', 'x', 'y')"), ExprValue(2));
    EXPECT_EQ(evaluateFormula(table, "x"), ExprValue("a"));
    // The last variable takes the whole rest, separators included.
    EXPECT_EQ(evaluateFormula(table, "y"), ExprValue("b;c"));
    EXPECT_EQ(evaluateFormula(table, "split('a', ';', 'x', 'y', 'z')"), ExprValue(3));
    EXPECT_EQ(evaluateFormula(table, "x"), ExprValue("a"));
    // Variables without a piece are emptied, and the count returned is still that of the
    // variables.
    EXPECT_EQ(evaluateFormula(table, "y"), ExprValue(""));
    EXPECT_EQ(evaluateFormula(table, "z"), ExprValue(""));

    // The variables become constants and what reads them follows.
    ASSERT_NE(defineVariable(table, "both", "concat(x, y)", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(evaluateFormula(table, "split('1AND2', 'and', 'x', 'y')"), ExprValue(2));
    EXPECT_EQ(evaluateFormula(table, "both"), ExprValue("12"));
    EXPECT_EQ(evaluateFormula(table, "split('k=v', '/ *= */', 'x', 'y')"), ExprValue(2));
    EXPECT_EQ(evaluateFormula(table, "y"), ExprValue("v"));
}

TEST_F(StringBuiltinsTest, SplitIntoAnArray) {
    ASSERT_NE(defineArray(table, "parts[]", "'old'"), nullptr);
    EXPECT_EQ(evaluateFormula(table, "split('a;b;;C', ';', parts)"), ExprValue(4));
    EXPECT_EQ(elements("parts"), (std::vector<ExprValue>{"a", "b", "", "C"}));
    EXPECT_EQ(evaluateFormula(table, "split('a1b22c', '/[0-9]+/', parts)"), ExprValue(3));
    EXPECT_EQ(elements("parts"), (std::vector<ExprValue>{"a", "b", "c"}));
    // A separator that matches the empty text moves on by one character.
    EXPECT_EQ(evaluateFormula(table, "split('abc', '/x*/', parts)"), ExprValue(5));
    // Empty matches at positions 0 to 3 cut off "", "a", "b" and "c", and the empty rest after the
    // last match is the fifth element.
    EXPECT_EQ(elements("parts"), (std::vector<ExprValue>{"", "a", "b", "c", ""}));
    EXPECT_EQ(evaluateFormula(table, "split('', ';', parts)"), ExprValue(1));
    EXPECT_EQ(elements("parts"), (std::vector<ExprValue>{""}));
}

TEST_F(StringBuiltinsTest, ErrorsByTable) {
    ASSERT_NE(defineArray(table, "parts[]", "1"), nullptr);
    // Sizes sit just past the limits: dupstr may make 65536 characters but 32769 pairs need 65538,
    // and both concat rows add up to 32001. Splitting 65536 separators would give 65537 elements.
    const FormulaErrorCase cases[] = {
        {"format(5)", kErrBadFormat},
        {"split('a', 5, 'x')", kErrBadFormat},
        {"split('a', ';')", kErrStackUnderflow},
        {"split('a;b', ';', 'x', 5)", kErrBadFormat},
        {"split('a', '', parts)", kErrBadFormat},
        {"split(dupstr(';', 65536), ';', parts)", kErrBadFormat},
        {"dupstr('x', 65537)", kErrNumberTooLarge},
        {"dupstr('ab', 32769)", kErrNumberTooLarge},
        {"concat(dupstr('x', 20000), dupstr('y', 12001))", kErrNoMemory},
        {"concat(dupstr('x', 20000), ',', dupstr('y', 12000))", kErrNoMemory},
        {"concat('a')", kErrStackUnderflow},
        {"toupper('a', 1, 2)", kErrStackUnderflow},
        {"strlen(parts)", kErrNoMemory},
        {"replaceString(dupstr('x', 40000), 'x', 'yy')", kErrNoMemory},
        {"replaceToken(dupstr('x ', 30000), 'x', 'yyy')", kErrNoMemory},
    };
    expectFormulaErrors(table, cases);
    // Pieces are stored one at a time, so a bad second target does not undo the first.
    EXPECT_EQ(evaluateFormula(table, "x"), ExprValue("a")) << "split set x before it failed";
}

TEST_F(StringBuiltinsTest, BadRegularExpressionsAreShown) {
    EXPECT_EQ(evaluateFormula(table, "strindex('abc', '/(/')"), ExprValue(0));
    EXPECT_EQ(formulaFailure(table, "split('a', '/(/', 'x')"), kErrBadFormat);
    EXPECT_EQ(formulaFailure(table, "replaceString('a', '/(/', 'x')"), kErrBadFormat);
    std::vector<std::string> texts = messages.texts();
    // Each of the three bad patterns records two messages, and the odd indexes hold the one naming
    // the function.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[1], "Error in strindex regular expression pattern: /(/");
    EXPECT_EQ(texts[3], "Error in split regular expression pattern: /(/");
    EXPECT_EQ(texts[5], "Illegal regular expression in replaceString: /(/");
}

} // namespace
