/*
 * Runs the array, map and variable functions of the formula language as formula text and compares
 * the returned values and, for arrays, the elements left behind. Formulas refer to arrays by name,
 * so a test first defines them in the fixture's symbol table. Steps within a test share that table
 * and depend on their order, while the next test starts with an empty one.
 */
#include "core/source_files.h"
#include "expr/arrays_functions.h"
#include "expr/propagation.h"
#include "tests/support/formula_evaluation.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Elements = std::vector<ExprValue>;

class ArrayBuiltinsTest : public testing::Test {
  protected:
    void array(const std::string& header, const char* elements) {
        ASSERT_NE(defineArray(table, header, elements), nullptr) << header;
    }
    // Gives a copy, so later formulas cannot change it. The array must already be defined, because
    // the lookup result is dereferenced at once.
    Elements elementsOf(const char* name) { return findSymbol(table, name)->elements; }
    ExprValue evaluate(const std::string& text) { return evaluateFormula(table, text); }

    SymbolTable table;
    MessageRecorder messages;
};

TEST_F(ArrayBuiltinsTest, ElementsChangeInPlace) {
    array("a[]", "3, 'two', 1.5");
    // Each row starts from the elements the row before it left. Positions count from 1, so
    // removing position 2 of four drops 'two' and returns the new count 3. Setting position 5 of
    // three elements fills position 4 with 0 and returns 5.
    struct Case {
        const char* text;
        ExprValue result;
        Elements after;
    } cases[] = {
        {"sizeof(a)", 3, {3, "two", 1.5}},
        {"addelement(a, 'x')", 4, {3, "two", 1.5, "x"}},
        {"removeelement(a, 0)", -1, {3, "two", 1.5, "x"}},
        {"removeelement(a, 5)", -1, {3, "two", 1.5, "x"}},
        {"removeelement(a, 2)", 3, {3, 1.5, "x"}},
        {"setelement(a, 65537, 1)", 0, {3, 1.5, "x"}},
        {"setelement(a, 0, 1)", 0, {3, 1.5, "x"}},
        {"setelement(a, 2, 'y')", 2, {3, "y", "x"}},
        {"setelement(a, 5, 7)", 5, {3, "y", "x", 0, 7}},
        {"removeallelements(a)", 0, {}},
        {"removeelement(a, 1)", 0, {}},
        {"sizeof(a)", 0, {}},
        {"sortelements(a, 1)", 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(evaluate(c.text), c.result) << c.text;
        EXPECT_EQ(elementsOf("a"), c.after) << c.text;
    }
}

TEST_F(ArrayBuiltinsTest, SetelementGrowsAnEmptyArrayWithZeros) {
    array("e[0]", "");
    EXPECT_EQ(evaluate("setelement(e, 10, 'v')"), ExprValue(10));
    Elements expected(9, ExprValue(0));
    expected.push_back("v");
    EXPECT_EQ(elementsOf("e"), expected);
}

TEST_F(ArrayBuiltinsTest, SortsBothWays) {
    array("n[]", "3, 1, 2.5, 2");
    EXPECT_EQ(evaluate("sortelements(n, 1)"), ExprValue(4));
    EXPECT_EQ(elementsOf("n"), (Elements{1, 2, 2.5, 3}));
    EXPECT_EQ(evaluate("sortelements(n, 0)"), ExprValue(4));
    EXPECT_EQ(elementsOf("n"), (Elements{3, 2.5, 2, 1}));
    // Texts sort without regard to case: byte order would put 'C' before 'a'. The text 'yes' sorts
    // ascending, as 1 does.
    array("t[]", "'b', 'C', 'a'");
    evaluate("sortelements(t, 'yes')");
    EXPECT_EQ(elementsOf("t"), (Elements{"a", "b", "C"}));
}

TEST_F(ArrayBuiltinsTest, SearchesByTable) {
    array("v[]", "'2.0', 'abc', 7, 1.5");
    array("none[0]", "");
    // lookup reads limit and value pairs and gives the value of the first limit not below the key:
    // 20 stops at 20 and gives 'mid', 25 goes on to 30 and gives 'high', and 99 falls back on the
    // last value.
    array("levels[]", "10, 'low', 20, 'mid', 30, 'high'");
    // The limit 20 has no value after it, so key 15 gets the value of the last full pair.
    array("odd[]", "10, 'low', 20");
    array("single[]", "10");
    array("assoc[]", "'str', 12, 'dex', 9");
    const FormulaCase cases[] = {
        {"index(v, 2)", 1},
        {"index(v, 'ABC')", 2},
        {"index(v, 7.0)", 3},
        {"index(v, '1.5')", 4},
        {"index(v, 'x')", -1},
        {"index(none, 0)", -1},
        {"lookup(levels, 5)", "low"},
        {"lookup(levels, 20)", "mid"},
        {"lookup(levels, 25)", "high"},
        {"lookup(levels, 99)", "high"},
        {"lookup(odd, 15)", "low"},
        {"lookup(none, 1)", 0},
        {"lookup(single, 1)", 0},
        {"getassoc(assoc, 'DEX')", 9},
        {"getassoc(assoc, 'con')", 0},
        {"getassoc(none, 'con')", 0},
    };
    expectFormulaValues(table, cases);
}

TEST_F(ArrayBuiltinsTest, PutassocReplacesOrAppends) {
    array("assoc[]", "'str', 12");
    // The key differs only in case, so its value is replaced and the stored spelling 'str' stays;
    // a new key appends two elements.
    EXPECT_EQ(evaluate("putassoc(assoc, 'STR', 13)"), ExprValue(2));
    EXPECT_EQ(evaluate("putassoc(assoc, 'dex', 9)"), ExprValue(4));
    EXPECT_EQ(elementsOf("assoc"), (Elements{"str", 13, "dex", 9}));
}

TEST_F(ArrayBuiltinsTest, GrowthStopsAtTheBoundOfOneArray) {
    array("full[" + std::to_string(kMaxArrayElements - 1) + "]", "'k'");
    EXPECT_EQ(evaluate("addelement(full, 'v')"), ExprValue(static_cast<int>(kMaxArrayElements)));
    EXPECT_EQ(formulaFailure(table, "addelement(full, 1)"), kErrNumberTooLarge);
    // Key 7 is not in the array, so a pair would have to be added; replacing a value needs no
    // growth.
    EXPECT_EQ(formulaFailure(table, "putassoc(full, 7, 1)"), kErrNumberTooLarge);
    EXPECT_EQ(findSymbol(table, "full")->elements.size(), kMaxArrayElements);
}

TEST_F(ArrayBuiltinsTest, ErrorsByTable) {
    array("odd[]", "1, 2, 3");
    array("a[]", "1");
    ASSERT_NE(defineVariable(table, "plain", "5", nullptr, nullptr, nullptr), nullptr);
    const FormulaErrorCase cases[] = {
        {"sizeof(5)", kErrWrongTypeForIndex},
        {"sizeof('a')", kErrWrongTypeForIndex},
        {"addelement(plain, 1)", kErrWrongTypeForIndex},
        {"index(1, a)", kErrWrongTypeForIndex},
        {"putassoc(odd, 1, 2)", kErrOddAssociative},
    };
    expectFormulaErrors(table, cases);
    EXPECT_EQ(formulaFailure(table, "getassoc(odd, 1)"), kErrOddAssociative);
    // The text names the array of the latest failure, so it is read before another formula runs.
    EXPECT_EQ(exprErrorText(), "Odd number of elements in associative array: odd");
    EXPECT_EQ(elementsOf("odd"), (Elements{1, 2, 3}));
}

TEST_F(ArrayBuiltinsTest, MapsByName) {
    // Rows build on each other. A map needs no definition, and neither its name nor its keys
    // depend on case.
    const FormulaCase cases[] = {
        {"getmap('m', 'k')", 0}, {"putmap('m', 'k', 5)", 0},     {"putmap('M', 'j', 'x')", 0},
        {"getmap('m', 'K')", 5}, {"listmap('m', ', ')", "j, k"}, {"getmap(1, 2)", 0},
        {"clearmap('m')", 0},    {"getmap('m', 'k')", 0},        {"listmap('m', ',')", ""},
    };
    expectFormulaValues(table, cases);
}

TEST_F(ArrayBuiltinsTest, SetvariableDefinesAndPropagates) {
    EXPECT_EQ(evaluate("setvariable('fresh', 'x')"), ExprValue(1));
    EXPECT_EQ(evaluate("fresh"), ExprValue("x"));
    // The formula is defined before base has a value; setting BASE afterwards must reach twice,
    // giving 4 * 2 = 8.
    ASSERT_NE(defineVariable(table, "twice", "base * 2", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(evaluate("setvariable('BASE', 4)"), ExprValue(1));
    EXPECT_EQ(evaluate("twice"), ExprValue(8));
    array("a[]", "1");
    EXPECT_EQ(evaluate("setvariable('a', 4)"), ExprValue(0));
}

TEST_F(ArrayBuiltinsTest, GetsourcedirGivesTheSourceFolder) {
    // The directories are shared beyond this test, so the old folder is put back at the end.
    std::string previous = shellDirectories().source;
    shellDirectories().source = "C:\\Games\\Vell";
    EXPECT_EQ(evaluate("getsourcedir(0)"), ExprValue("C:\\Games\\Vell"));
    shellDirectories().source = previous;
}

} // namespace
