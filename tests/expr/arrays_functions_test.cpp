/*
 * Exercises user-defined arrays and functions of the expression language against a symbol table
 * that starts empty for each test. Definitions go in as header and body text; a failure returns
 * null and leaves its reason in an error state shared by all calls, which is read straight
 * afterwards. Several tests delete a symbol that formulas still read: it stays as a placeholder at
 * the same address, and a later definition fills it again and recomputes its readers. The last
 * test checks the recogniser of constant texts on its own.
 */
#include "expr/arrays_functions.h"

#include "expr/expr_errors.h"
#include "expr/opcodes.h"
#include "expr/propagation.h"
#include "expr/value_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Elements = std::vector<ExprValue>;

class ArraysFunctionsTest : public testing::Test {
  protected:
    // Reports the error text at once when the definition fails, but still returns the null
    // pointer, which callers that use the result would dereference.
    ExprSymbol* define(const std::string& name, const std::string& formula) {
        ExprSymbol* symbol = defineVariable(*table_, name, formula, nullptr, nullptr, nullptr);
        EXPECT_NE(symbol, nullptr) << name << ": " << exprErrorText();
        return symbol;
    }
    ExprSymbol* symbol(const std::string& name) { return findSymbol(*table_, name); }

    // Tests with many cases replace the table for each case, since a name left by one case would
    // make the next a redefinition.
    std::unique_ptr<SymbolTable> table_ = createSymbolTable();
};

} // namespace

TEST_F(ArraysFunctionsTest, ArrayDefinitions) {
    // Missing elements are filled with 0, and an empty bracket takes its size from the list. With
    // size 0 the list is not examined at all. A sign before a string is accepted and dropped, the
    // escape \n becomes a carriage return and line feed, and a trailing comma adds no element.
    struct Case {
        const char* header;
        const char* elements;
        Elements expected;
    } cases[] = {
        {"x[3]", "1, 'a'", {ExprValue(1), ExprValue("a"), ExprValue(0)}},
        {"x[]", "-1, 2.5, 'b'", {ExprValue(-1), ExprValue(2.5), ExprValue("b")}},
        {"x[0]", "anything at all", {}},
        {"x[2]", "+3, -\"s\"", {ExprValue(3), ExprValue("s")}},
        {"x[]", "'a\\nb',", {ExprValue("a\r\nb")}},
        {"x[ 2 ]", "-0.5", {ExprValue(-0.5), ExprValue(0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.elements);
        table_ = createSymbolTable();
        ExprSymbol* array = defineArray(*table_, c.header, c.elements);
        ASSERT_NE(array, nullptr) << exprErrorText();
        EXPECT_EQ(array->kind, kSymbolArray);
        EXPECT_EQ(array->elements, c.expected);
        // An array carries no formula, so its code is just the end marker.
        EXPECT_EQ(array->code, ExprCode{kOpEnd});
    }
}

TEST_F(ArraysFunctionsTest, BadArrayDefinitionsLeaveNothing) {
    // A sized array may list fewer elements than its size but not none, so "x[3]" with an empty
    // list is refused. Elements must be constants: a name or a parenthesised number is reported
    // with its position, counted from 1. The size must be a plain number, so a negative or named
    // size fails too.
    struct Case {
        const char* header;
        const char* elements;
        int error;
        const char* text;
    } cases[] = {
        {"x[2]", "1, 2, 3", kErrArrayDefinition, "Error in array definition"},
        {"x[3]", "", kErrArrayDefinition, "Error in array definition"},
        {"x[]", "  ", kErrArrayDefinition, "Error in array definition"},
        {"x[2]", "1 2", kErrArrayDefinition, "Error in array definition"},
        {"x[2]", "1, y", kErrArrayElement, "Error in array x, element 2"},
        {"x[]", "(1)", kErrArrayElement, "Error in array x, element 1"},
        {"x[]", "'open", kErrIllFormedString, "Ill-formed string"},
        {"x", "1", kErrArrayDefinition, "Error in array definition"},
        {"x(2)", "1", kErrArrayDefinition, "Error in array definition"},
        {"x[-1]", "1", kErrArrayDefinition, "Error in array definition"},
        {"x[n]", "1", kErrArrayDefinition, "Error in array definition"},
        {"x[2", "1", kErrArrayDefinition, "Error in array definition"},
        {"[2]", "1", kErrArrayDefinition, "Error in array definition"},
        {"mod[2]", "1", kErrReservedName, "Name is a reserved word: mod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.elements);
        table_ = createSymbolTable();
        EXPECT_EQ(defineArray(*table_, c.header, c.elements), nullptr);
        EXPECT_EQ(lastExprError(), c.error);
        EXPECT_EQ(exprErrorText(), c.text);
        // A refused definition must not leave a half-made symbol under the name.
        EXPECT_EQ(symbol("x"), nullptr);
    }
}

TEST_F(ArraysFunctionsTest, ArraysBeyondTheBoundsAreRefusedBeforeAllocating) {
    const std::string bound = std::to_string(kMaxArrayElements);
    const std::string past = std::to_string(kMaxArrayElements + 1);
    // Two sizes far beyond the bound and one just past it, so both a huge request and an
    // off-by-one comparison would be noticed.
    for (const std::string& header :
         {std::string("big[150000000]"), std::string("big[2000000000]"), "big[" + past + "]"}) {
        SCOPED_TRACE(header);
        table_ = createSymbolTable();
        EXPECT_EQ(defineArray(*table_, header, "1"), nullptr);
        EXPECT_EQ(exprErrorText(), "Number too large");
        EXPECT_EQ(lastExprErrorName(), "big");
        EXPECT_EQ(symbol("big"), nullptr);
        // The table's count of elements must not rise for a refused array, or later definitions
        // would run out of room early.
        EXPECT_EQ(valueTableOf(*table_).arrayElements, 0u);
    }

    // An open array whose listed elements pass the bound.
    std::string listed;
    // The loop includes the bound itself, so the list has one element more than allowed. An open
    // array has no declared size to check, so the limit has to apply to the listed elements.
    for (std::size_t i = 0; i <= kMaxArrayElements; ++i)
        listed += "1,";
    EXPECT_EQ(defineArray(*table_, "listed[]", listed), nullptr);
    EXPECT_EQ(lastExprError(), kErrNumberTooLarge);

    // The arrays of one table together: the bound is reached, not passed,
    // and a redefinition gives its old elements back.
    const std::size_t full = kMaxTableArrayElements / kMaxArrayElements;
    for (std::size_t i = 0; i < full; ++i)
        ASSERT_NE(defineArray(*table_, "a" + std::to_string(i) + "[" + bound + "]", "1"), nullptr);
    // A single element is refused once the table is full, whether its size is declared or, as in
    // the next definition, taken from the list.
    EXPECT_EQ(defineArray(*table_, "one_more[1]", "1"), nullptr);
    EXPECT_EQ(lastExprError(), kErrNumberTooLarge);
    EXPECT_EQ(defineArray(*table_, "one_more[]", "1"), nullptr);
    ExprSymbol* first = symbol("a0");
    // No formula reads a0, and deleting it must lower the table's count by its elements; otherwise
    // defining it again at full size would be refused.
    ASSERT_EQ(deleteSymbol(*table_, first), 1);
    EXPECT_NE(defineArray(*table_, "a0[" + bound + "]", "2"), nullptr) << exprErrorText();
    EXPECT_EQ(valueTableOf(*table_).arrayElements, kMaxTableArrayElements);
}

TEST_F(ArraysFunctionsTest, ArrayDefinitionOverExistingNames) {
    define("v", "1");
    EXPECT_EQ(defineArray(*table_, "v[1]", "1"), nullptr);
    EXPECT_EQ(lastExprError(), kErrRedefined);

    // A placeholder variable that formulas read is not an array to take over.
    define("user", "ghost + 1");
    // Reading an undefined name created "ghost" as a variable. Its reader expects a single value,
    // so an array may not take the name.
    EXPECT_EQ(defineArray(*table_, "ghost[1]", "1"), nullptr);
    EXPECT_EQ(lastExprError(), kErrRedefined);
}

TEST_F(ArraysFunctionsTest, ArrayPlaceholderStaysThroughAFailedRedefinition) {
    ExprSymbol* arr = defineArray(*table_, "arr[2]", "1, 2");
    // Formulas count elements from 1, so arr[2] is the second element, 2.
    ExprSymbol* d = define("d", "arr[2]");
    EXPECT_EQ(d->value, ExprValue(2));
    // The formula of d still refers to the array, so the symbol is emptied and flagged but not
    // freed. `arr` therefore stays valid below, and d falls back to 0.
    ASSERT_EQ(deleteSymbol(*table_, arr), 1);
    EXPECT_TRUE(arr->hasFlag(kSymbolPlaceholder));
    EXPECT_TRUE(arr->elements.empty());
    EXPECT_EQ(d->value, ExprValue(0));

    EXPECT_EQ(defineArray(*table_, "arr[2]", "1, 2, 3"), nullptr);
    EXPECT_EQ(lastExprError(), kErrArrayDefinition);
    // The failed definition must neither free nor replace the placeholder, since d still points to
    // it.
    ASSERT_EQ(symbol("arr"), arr);
    EXPECT_TRUE(arr->hasFlag(kSymbolPlaceholder));

    // The same object is filled again, so d needs no new definition: its arr[2] now reads 8.
    EXPECT_EQ(defineArray(*table_, "arr[]", "7, 8"), arr);
    EXPECT_FALSE(arr->hasFlag(kSymbolPlaceholder));
    EXPECT_EQ(d->value, ExprValue(8));
}

TEST_F(ArraysFunctionsTest, FunctionHeaders) {
    // Parameter names ignore case, so "A" repeats "a". Ten parameters are accepted and the
    // eleventh is refused; where the list must end, a further comma is reported as a missing
    // parenthesis.
    struct Case {
        const char* header;
        bool parses;
        std::vector<std::string> parameters;
        int error;
    } cases[] = {
        {"f()", true, {}, 0},
        {"f(a, b)", true, {"a", "b"}, 0},
        {"f(a, A)", false, {}, kErrDuplicateArgument},
        {"f(a", false, {}, kErrIncompleteFunction},
        {"f(a,", false, {}, kErrIncompleteFunction},
        {"f(a b)", false, {}, kErrCommaOrParenExpected},
        {"f(1)", false, {}, kErrSymbolExpected},
        {"(a)", false, {}, kErrFunctionNameExpected},
        {"f", false, {}, kErrCommaOrParenExpected},
        {"f(a,b,c,d,e,g,h,i,j,k)", true, {"a", "b", "c", "d", "e", "g", "h", "i", "j", "k"}, 0},
        {"f(a,b,c,d,e,g,h,i,j,k,l)", false, {}, kErrCommaOrParenExpected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // The parser is not relied on to clear an earlier error, and the rows that succeed expect
        // 0.
        setExprError(0);
        std::string name;
        std::vector<std::string> parameters;
        EXPECT_EQ(parseFunctionHeader(c.header, name, parameters, kMaxFunctionParameters),
                  c.parses);
        EXPECT_EQ(lastExprError(), c.error);
        // Name and parameters are compared only after success; what a failed parse leaves in them
        // is not specified here.
        if (c.parses) {
            EXPECT_EQ(name, "f");
            EXPECT_EQ(parameters, c.parameters);
        }
    }
    setExprError(0);
    std::string name;
    std::vector<std::string> parameters;
    parseFunctionHeader("f(a, A)", name, parameters, kMaxFunctionParameters);
    // The message repeats the argument as it was typed, not the earlier spelling it collides with.
    EXPECT_EQ(exprErrorText(), "Duplicate argument: A");
}

TEST_F(ArraysFunctionsTest, FunctionsAreDefinedAndCalled) {
    ExprSymbol* f = defineFunction(*table_, "f(a, b)", "a * b + 1");
    ASSERT_NE(f, nullptr) << exprErrorText();
    EXPECT_EQ(f->kind, kSymbolFunction);
    EXPECT_EQ(f->parameterCount, 2);
    // 2 * 3 + 1 gives 7.
    EXPECT_EQ(define("d", "f(2, 3)")->value, ExprValue(7));

    // A different number of parameters does not make a second function: the name alone decides,
    // and a variable's name is taken as well.
    EXPECT_EQ(defineFunction(*table_, "f(a)", "a"), nullptr);
    EXPECT_EQ(lastExprError(), kErrRedefined);
    EXPECT_EQ(defineFunction(*table_, "max(a)", "a"), nullptr);
    EXPECT_EQ(lastExprError(), kErrReservedName);
    define("v", "1");
    EXPECT_EQ(defineFunction(*table_, "v(a)", "a"), nullptr);
    EXPECT_EQ(lastExprError(), kErrRedefined);
}

TEST_F(ArraysFunctionsTest, SelfCallingFunctionsAreRefused) {
    // The name is not defined yet while its own body is read, and the call to itself must still be
    // recognised.
    EXPECT_EQ(defineFunction(*table_, "f(a)", "f(a) + 1"), nullptr);
    EXPECT_EQ(lastExprError(), kErrRecursive);
    EXPECT_EQ(symbol("f"), nullptr);

    // Through a variable, and with formulas calling it: it stays a placeholder.
    ExprSymbol* g = defineFunction(*table_, "g(a)", "a + 1");
    ExprSymbol* d = define("d", "g(1)");
    ASSERT_EQ(deleteSymbol(*table_, g), 1);
    // d calls g, so a body that reads d would close a circle through the variable. The check has
    // to follow dependants and not just look for the function's own name.
    EXPECT_EQ(defineFunction(*table_, "g(a)", "d + a"), nullptr);
    EXPECT_EQ(lastExprError(), kErrRecursive);
    // Unlike f above, g is still called by d, so the symbol must survive the refusal as a
    // placeholder, and d stays at 0.
    ASSERT_EQ(symbol("g"), g);
    EXPECT_TRUE(g->hasFlag(kSymbolPlaceholder));
    EXPECT_EQ(d->value, ExprValue(0));
}

TEST_F(ArraysFunctionsTest, RedefinedFunctionRecomputesCallersOnce) {
    define("V", "2");
    ExprSymbol* f = defineFunction(*table_, "f(a)", "a + V");
    int changes = 0;
    // The callback counts how often d is reported as changed; the counter's address is passed
    // along as its data.
    ExprSymbol* d = defineVariable(
        *table_, "d", "f(1)", [](ExprSymbol*, void* count) { ++*static_cast<int*>(count); },
        &changes, nullptr);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(deleteSymbol(*table_, f), 1);
    // The placeholder is filled in place, so the pointer is the same. The new body gives 1 * 2,
    // where the old one gave 1 + 2.
    ASSERT_EQ(defineFunction(*table_, "f(a)", "a * V"), f);
    EXPECT_EQ(d->value, ExprValue(2));

    // Defining d and redefining f may already have called the callback, so counting starts again
    // here.
    changes = 0;
    ASSERT_EQ(setVariableValue(*table_, symbol("V"), ExprValue(5)), 0);
    EXPECT_EQ(d->value, ExprValue(5));
    // V reaches d through f alone, giving 1 * 5. A link left over from the old body would show as
    // a second notification.
    EXPECT_EQ(changes, 1);
    // Both bodies read V, yet f may appear among its dependants only once: the old link must be
    // removed or reused on redefinition.
    EXPECT_EQ(std::count(symbol("V")->dependants.begin(), symbol("V")->dependants.end(), f), 1);
}

TEST_F(ArraysFunctionsTest, ElementOperations) {
    ExprSymbol* arr = defineArray(*table_, "arr[1]", "'x'");
    // Allocation replaces the contents: the 'x' is gone and three default values, equal to 0,
    // stand in its place.
    ASSERT_TRUE(allocArrayElements(arr, 3));
    EXPECT_EQ(arr->elements, Elements(3));
    EXPECT_TRUE(setArrayElement(arr, 0, ExprValue("s")));
    // Indexes count from 0 here, unlike in formulas, so 3 is already past the end of three
    // elements. A refused index changes nothing.
    EXPECT_FALSE(setArrayElement(arr, 3, ExprValue(1)));
    EXPECT_FALSE(setArrayElement(arr, -1, ExprValue(1)));
    EXPECT_EQ(arr->elements, (Elements{ExprValue("s"), ExprValue(0), ExprValue(0)}));
    freeArrayElements(arr);
    EXPECT_TRUE(arr->elements.empty());

    ExprSymbol* v = define("v", "1");
    // A variable has no elements, so both operations refuse it and leave its list empty.
    EXPECT_FALSE(allocArrayElements(v, 2));
    EXPECT_FALSE(setArrayElement(v, 0, ExprValue(1)));
    EXPECT_TRUE(v->elements.empty());
}

// The whole text must be one constant. A number may have one leading minus, but a string may not,
// although array lists accept a signed string. Even a trailing space makes the text no constant.
TEST(IsConstantText, RecognisesSingleConstants) {
    struct Case {
        const char* text;
        bool constant;
    } cases[] = {
        {"-3", true},      {"2.5", true},    {"'abc'", true}, {"\"a b\"", true}, {"50%", true},
        {"-'abc'", false}, {"3 ", false},    {"x", false},    {"", false},       {"1 + 2", false},
        {"-", false},      {"'open", false}, {"--3", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isConstantText(c.text), c.constant) << c.text;
}
