/*
 * Evaluates formula texts against a symbol table and checks the value, or the error code and text
 * that a failure leaves behind. Each test has a table of its own, filled with ready variables or
 * with arrays and functions defined from text. The last error is state shared by the evaluations,
 * so it is read right after the call that set it. Later tests check what must not carry over
 * between evaluations, such as buffers, kept results and context pointers.
 */
#include "expr/expr_eval.h"

#include "expr/arrays_functions.h"
#include "expr/builtin_calls.h"
#include "expr/builtin_table.h"
#include "expr/expr_errors.h"
#include "expr/interpreter.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The kind goes in front, so that values of different kinds with the same text do not look alike.
std::string describe(const ExprValue& value) {
    std::string text;
    formatValueToString(value, text);
    return std::to_string(value.kind()) + ":" + text;
}

// Makes a pointer that may be compared but not dereferenced, as no item stands behind the number.
ItemRecord* fakeItem(uintptr_t tag) {
    return reinterpret_cast<ItemRecord*>(tag);
}

class ExprEvalTest : public testing::Test {
  protected:
    ExprValue evaluate(const std::string& text) {
        ExprValue value;
        EXPECT_EQ(parseExp(&table, text, value), 0) << text << ": " << exprErrorText();
        return value;
    }
    // The error code of a failing evaluation.
    int failure(const std::string& text) {
        ExprValue value;
        EXPECT_EQ(parseExp(&table, text, value), -1) << text;
        return lastExprError();
    }
    // Puts the value in directly, marked as evaluated, with no formula behind it. The symbol is
    // returned so that a test can change its value between evaluations.
    ExprSymbol* variable(const char* name, ExprValue value, double bonus = 0.0) {
        ExprSymbol* symbol = addSymbol(table, name);
        symbol->value = std::move(value);
        symbol->bonus = bonus;
        symbol->flags = kSymbolEvaluated | kSymbolConstant;
        return symbol;
    }

    SymbolTable table;
};

TEST_F(ExprEvalTest, OperatorsConvertAsTheLanguageSays) {
    variable("zero", 0, 2.5);
    variable("unset", 0);
    // The bonus counts as a whole number in ~seven, 7 - 2 = 5, while &seven gives 2.6 unchanged.
    variable("seven", 7, 2.6);
    variable("text", "s", 3.9);
    ASSERT_TRUE(defineArray(table, "a[]", "10, 'b', 2.5"));
    // Powers group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64, and the minus sign binds tighter, so
    // -2 ^ 2 is 4. A remainder takes the sign of its left side: 7 mod -3 is 1, -7 mod 3 is -1.
    // Dividing by zero gives 0, for mod too.
    struct Case {
        const char* text;
        ExprValue expected;
    } cases[] = {
        {"7 / 2", 3.5},
        {"6 / 3", 2.0},
        {"5 / 0", 0.0},
        {"'10' < '9'", 1},
        {"10 < '9'", 0},
        {"'abc' < 2", 0},
        {"'abc' < 2.5", 1},
        {"'5' + 2", 7.0},
        {"'5' + 'x'", 0},
        {"'ab' + 'cd'", 0},
        {"'1' and '1'", 0},
        {"1 and '1'", 1},
        {"'Abc' = 'aBC'", 1},
        {"2 ^ 31", 2147483648.0},
        {"2 ^ 30", 1073741824},
        {"2 ^ -1", 0.5},
        {"(-2) ^ -1", -0.5},
        {"0 ^ 0", 1},
        {"10 ^ 40", 1e38},
        {"-2 ^ 2", 4},
        {"2 ^ 3 ^ 2", 64},
        {"7 mod -3", 1},
        {"-7 mod 3", -1},
        {"5 mod 0", 0},
        {"1 or 0 and 0", 1},
        {"not 0.5", 0},
        {"not '0.5'", 1},
        {"0 ? 'then' : 'else'", "else"},
        {"2147483647 + 1", -2147483647 - 1},
        // Unset variables read their bonus, and ~ and & reach value and bonus.
        {"zero", 2.5},
        {"unset", 0.0},
        {"zero + 1", 3.5},
        {"seven", 7},
        {"~seven", 5},
        {"&seven", 2.6},
        {"~text", 3},
        // Indexes are clamped into the array.
        {"a[0]", 10},
        {"a[1]", 10},
        {"a[2]", "b"},
        {"a[3 + 5]", 2.5},
    };
    for (const Case& c : cases) {
        ExprValue value = evaluate(c.text);
        EXPECT_EQ(value, c.expected) << c.text << " gave " << describe(value);
    }
    EXPECT_EQ(failure("seven[1]"), kErrWrongTypeForIndex);
    EXPECT_EQ(failure("a + 1"), kErrWrongTypeForIndex);
}

TEST_F(ExprEvalTest, UserFunctionCallsNeedTheirArgumentsOnTheStack) {
    // Each argument has its own decimal place, so a swapped or shifted one shows in the result.
    ASSERT_TRUE(defineFunction(table, "f(a, b, c)", "a * 100 + b * 10 + c"));
    EXPECT_EQ(evaluate("f(1, 2, 3)"), ExprValue(123));
    // Too few arguments fail whatever the surrounding expression holds.
    EXPECT_EQ(failure("f(1)"), kErrStackUnderflow);
    // The waiting 1, 2 and 3 could fill the two missing places, but a call must not take values
    // that belong to the formula around it.
    EXPECT_EQ(failure("1 + (2 + (3 + f(5)))"), kErrStackUnderflow);
    // The extra 4 is dropped and not shifted in: 123 + 1 = 124, where the last three arguments
    // would give 234 + 1.
    EXPECT_EQ(evaluate("1 + f(1, 2, 3, 4)"), ExprValue(124));

    // Empty parentheses count one argument, so a function without
    // parameters is called by its bare name.
    ASSERT_TRUE(defineFunction(table, "g()", "1 + 2"));
    ASSERT_TRUE(defineFunction(table, "h(x)", "g * x"));
    EXPECT_EQ(evaluate("h(4)"), ExprValue(12));
    EXPECT_EQ(failure("g()"), kErrStackUnderflow);

    // 40 values on the stack at once: the 40th push fails.
    std::string forty = "g(1";
    for (int i = 2; i <= 40; ++i)
        forty += ", " + std::to_string(i);
    EXPECT_EQ(failure(forty + ")"), kErrStackOverflow);
}

TEST_F(ExprEvalTest, Procedures) {
    variable("a", 5);
    variable("x", 0);
    const char* choose = "{ local s; s := 0; if (a > 1) s := a; else s := 1; endif return s; }";
    EXPECT_EQ(evaluate(choose), ExprValue(5));
    findSymbol(table, "a")->value = 1;
    EXPECT_EQ(evaluate(choose), ExprValue(1));

    const char* chain = "{ local r; if (x = 1) r := 'one'; elseif (x = 2) r := 'two'; "
                        "elseif (x = 3) r := 'three'; else r := 'other'; endif return r; }";
    // Indexed by x, with 0 and 4 on either side of the tested values to reach the else branch.
    const char* names[] = {"other", "one", "two", "three", "other"};
    for (int x = 0; x <= 4; ++x) {
        findSymbol(table, "x")->value = x;
        EXPECT_EQ(evaluate(chain), ExprValue(names[x])) << x;
    }

    // i goes up before it is added, so the sum runs from 1 to 10, which is 55.
    EXPECT_EQ(evaluate("{ local i, s; i := 0; s := 0; while (i < 10) i := i + 1; s := s + i; "
                       "endwhile return s; }"),
              ExprValue(55));
    ASSERT_TRUE(defineFunction(table, "sum(n)",
                               "{ local i, s; i := n; s := 0; while (i > 0) "
                               "s := s + i; i := i - 1; endwhile return s; }"));
    // 10 + 6: the second call must start its locals afresh.
    EXPECT_EQ(evaluate("sum(4) + sum(3)"), ExprValue(16));
}

TEST_F(ExprEvalTest, InterruptAnsweredYesStopsTheEvaluation) {
    MessageRecorder recorder;
    // The loop has no end of its own: the first answer lets it go on and the second stops it, so
    // both questions must come.
    recorder.pressCancelKey(2);
    recorder.answer(kAnswerNo);
    recorder.answer(kAnswerYes);
    ExprValue value("kept");
    EXPECT_EQ(parseExp(&table, "{ while (1) ; endwhile return 0; }", value), -1);
    EXPECT_EQ(lastExprError(), kErrUserInterrupt);
    EXPECT_EQ(exprErrorText(), "User interrupt in Expression");
    ASSERT_EQ(recorder.messages().size(), 2u);
    EXPECT_EQ(recorder.messages()[1].caption, "User Interrupt");

    recorder.clear();
    recorder.pressCancelKey();
    recorder.answer(kAnswerNo);
    EXPECT_EQ(evaluate("2 * 21"), ExprValue(42));
    EXPECT_EQ(recorder.messages().size(), 1u);
}

TEST_F(ExprEvalTest, ErrorsAndResults) {
    ExprValue value("kept");
    EXPECT_EQ(parseExp(&table, "1+", value), -1);
    EXPECT_EQ(lastExprError(), kErrIncomplete);
    EXPECT_EQ(exprErrorText(), "Expression incomplete");
    EXPECT_EQ(value, ExprValue("kept")); // a failed compilation does not touch it

    // Two texts side by side compile but fail in the run, with the same code as above, so only the
    // value tells the two failures apart.
    EXPECT_EQ(parseExp(&table, "'it' 's'", value), -1);
    EXPECT_EQ(lastExprError(), kErrIncomplete);
    EXPECT_EQ(value, ExprValue(0)); // a failed run leaves it made integer

    EXPECT_EQ(evaluate("1 + 2"), ExprValue(3));
    EXPECT_EQ(lastExprError(), kExprOk);
    EXPECT_EQ(exprErrorText(), "No error");

    // Each result owns its text: a later evaluation does not overwrite it.
    ExprValue first = evaluate("'first'");
    ExprValue second = evaluate("'second'");
    EXPECT_EQ(first, ExprValue("first"));
    EXPECT_EQ(second, ExprValue("second"));
}

// Codes are decoded in buffers kept from one code to the next: a code
// decoded after a longer one, and after one too long for the buffers to be
// kept, runs as if it were the first.
TEST_F(ExprEvalTest, ShortFormulasAfterLongOnesRunAsAlone) {
    variable("a", ExprValue(2));
    for (int terms : {30, 3000}) {
        SCOPED_TRACE(terms);
        std::string sum = "a";
        // Each round adds a - 1 = 1 to the leading a, so the sum is 2 + (terms - 1): 31 for 30
        // terms.
        for (int i = 1; i < terms; ++i)
            sum += "+a-1";
        EXPECT_EQ(evaluate(sum), ExprValue(terms + 1));
        EXPECT_EQ(evaluate("a * 3"), ExprValue(6));
        EXPECT_EQ(failure("a +"), kErrIncomplete);
    }
}

// Texts of numbers and operators are worked out once; the second evaluation
// must give what the first did, and texts that read names, call or jump are
// evaluated anew.
TEST_F(ExprEvalTest, RepeatedTextsGiveWhatTheFirstEvaluationGave) {
    ExprSymbol* level = variable("level", ExprValue(3));
    const struct {
        const char* text;
        bool namesNothing;
    } cases[] = {{"(3)<=20", true},
                 {"7/2", true},
                 {"'a' + 'b'", true},
                 {"-(2.5) * 4", true},
                 {"{ local s; s := 0; if (1) s := 2; else s := 3; endif return s; }", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ExprValue first = evaluate(c.text);
        // A failure in between leaves an error that the second evaluation has to clear.
        EXPECT_EQ(failure("1+"), kErrIncomplete);
        const ExprValue again = evaluate(c.text);
        EXPECT_EQ(describe(again), describe(first));
        EXPECT_EQ(lastExprError(), kExprOk);
        if (c.namesNothing) {
            ExprValue constantsOnly;
            EXPECT_EQ(parseExp(nullptr, c.text, constantsOnly), 0);
            EXPECT_EQ(describe(constantsOnly), describe(first));
        }
    }
    EXPECT_EQ(evaluate("level <= 20"), ExprValue(1));
    // A result kept for this text would still say 1, for 3 <= 20.
    level->value = ExprValue(30);
    EXPECT_EQ(evaluate("level <= 20"), ExprValue(0));
}

TEST_F(ExprEvalTest, WithoutATableOnlyConstants) {
    ExprValue value;
    ASSERT_EQ(parseExp(nullptr, "2 * 3.5", value), 0);
    EXPECT_EQ(value, ExprValue(7.0));
    EXPECT_EQ(parseExp(nullptr, "x", value), -1);
    EXPECT_EQ(lastExprError(), kErrOnlyConstants);
}

TEST_F(ExprEvalTest, EvaluateForItemSetsTheContextForTheCall) {
    ItemRecord* item = fakeItem(0x100);
    ItemRecord* second = fakeItem(0x200);
    // Values other than those passed in, so that the checks after the call can tell a restored
    // context from one left over.
    table.currentItem = fakeItem(0x1);
    table.secondContext = fakeItem(0x2);
    ItemRecord* seenItem = nullptr;
    ItemRecord* seenSecond = nullptr;
    // Gives 9 for whatever name it is asked and notes the context at that moment, while the
    // formula runs.
    table.nameResolver = [&](const std::string&, ExprValue& value) {
        seenItem = table.currentItem;
        seenSecond = table.secondContext;
        value = ExprValue(9);
        return true;
    };
    ExprValue value;
    ASSERT_EQ(evaluateForItem(&table, item, second, "known + 1", value), 0);
    EXPECT_EQ(value, ExprValue(10));
    EXPECT_EQ(seenItem, item);
    EXPECT_EQ(seenSecond, second);
    EXPECT_EQ(table.currentItem, fakeItem(0x1));
    EXPECT_EQ(table.secondContext, fakeItem(0x2));

    EXPECT_EQ(evaluateForItem(&table, item, second, "known +", value), -1);
    EXPECT_EQ(table.currentItem, fakeItem(0x1));
    EXPECT_EQ(table.secondContext, fakeItem(0x2));

    // An error set beforehand shows that a call without a table fails without setting one, though
    // the formula needs no names.
    setExprError(kErrRedefined);
    EXPECT_EQ(evaluateForItem(nullptr, item, second, "1", value), -1);
    EXPECT_EQ(lastExprError(), kErrRedefined);
}

TEST_F(ExprEvalTest, ABuiltinWithoutAFunctionFailsWithoutPretending) {
    const BuiltinEntry* abs = findBuiltin("abs");
    ASSERT_TRUE(abs);
    // The function table outlasts this test, so the entry is saved and put back before the code is
    // checked.
    BuiltinFunction function = builtinFunctions()[abs->id];
    installBuiltinFunction("abs", nullptr);
    int code = failure("abs(1)");
    installBuiltinFunction("abs", function);
    EXPECT_EQ(code, kErrInternal);
}

} // namespace
