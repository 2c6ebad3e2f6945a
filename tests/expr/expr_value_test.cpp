/*
 * Pins down how expression values convert, compare and share their text, seen through the public
 * functions alone. Each table-driven test holds inputs beside expected answers, and the loops that
 * use SCOPED_TRACE name a failing row by its index. References to arrays and locals take part too,
 * to show where they are turned into numbers, refused or ordered. Texts hold single-byte
 * characters, among them the fraction signs \xbc, \xbd and \xbe for a quarter, a half and three
 * quarters. Writing fractions is a switch outside the values, so the test that turns it on must
 * turn it off again.
 */
#include "expr/expr_value.h"

#include "core/number_text.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Coercion = void (*)(ExprValue&);

// Gives the coercion the plain signature of Coercion, so that a table row can hold it as a pointer
// whatever the wrapped function returns.
void toInteger(ExprValue& value) {
    forceInteger(value);
}
void toDouble(ExprValue& value) {
    forceDouble(value);
}
void toText(ExprValue& value) {
    EXPECT_TRUE(forceString(value));
}

// An address with no symbol behind it: good for storing and comparing, but nothing may read
// through it.
ExprSymbol* const kSomeArray = reinterpret_cast<ExprSymbol*>(0x10);

// Reduces any integer to -1, 0 or 1: 7 gives 1 - 0, -7 gives 0 - 1.
int signOf(int n) {
    return (n > 0) - (n < 0);
}

} // namespace

// Reals lose their fraction toward zero and stop at the integer limits; not-a-number becomes 0. A
// text gives its leading number, an empty one 0, and one that starts otherwise 1, which is why "
// 5" with its blank reads as 1. For reals a fraction sign adds to the number before it and shares
// its sign: "-1 \xbc" is -(1 + 0.25).
TEST(ExprValue, Coercions) {
    const int32_t intMax = std::numeric_limits<int32_t>::max();
    const int32_t intMin = std::numeric_limits<int32_t>::min();
    struct Case {
        ExprValue input;
        Coercion coerce;
        ExprValue expected;
    } cases[] = {
        {2147483648.0, toInteger, intMax},
        {-2147483649.0, toInteger, intMin},
        {-0.7, toInteger, 0},
        {2.9, toInteger, 2},
        {-2.9, toInteger, -2},
        {std::nan(""), toInteger, 0},
        {"12abc", toInteger, 12},
        {"-42z", toInteger, -42},
        {"+7", toInteger, 7},
        {" 5", toInteger, 1},
        {"-", toInteger, 0},
        {"", toInteger, 0},
        {"x", toInteger, 1},
        {"99999999999", toInteger, intMax},
        {"-99999999999", toInteger, intMin},
        {ExprValue::arrayRef(kSomeArray), toInteger, 0},
        {ExprValue::localRef(3), toInteger, 0},
        {-7, toDouble, -7.0},
        {"3\xbd", toDouble, 3.5},
        {"-1 \xbc", toDouble, -1.25},
        {".5", toDouble, 0.5},
        {"\xbe", toDouble, 0.75},
        {"x", toDouble, 1.0},
        {"", toDouble, 0.0},
        {ExprValue::arrayRef(kSomeArray), toDouble, 0.0},
        {-12, toText, "-12"},
        {2.5, toText, "2.5"},
        {3.0, toText, "3"},
        {"kept", toText, "kept"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Coercion rewrites its argument, so it works on a copy and leaves the row as written.
        ExprValue value = cases[i].input;
        cases[i].coerce(value);
        EXPECT_EQ(value, cases[i].expected);
    }
}

TEST(ExprValue, ForceStringWritesFractionsWhenAsked) {
    setUseFractions(true);
    ExprValue value(2.5);
    EXPECT_TRUE(forceString(value));
    // Put back before the comparison. The check above is an EXPECT, which carries on after a
    // failure, so this line is reached and later tests write decimals again.
    setUseFractions(false);
    EXPECT_EQ(value, ExprValue("2\xbd"));
}

TEST(ExprValue, ForceStringRefusesReferences) {
    // Must exist before the loop, since each refusal reports one message and both are counted
    // below.
    MessageRecorder recorder;
    for (ExprValue value : {ExprValue::arrayRef(kSomeArray), ExprValue::localRef(2)}) {
        ExprValue before = value;
        EXPECT_FALSE(forceString(value));
        EXPECT_EQ(value, before);
    }
    EXPECT_EQ(recorder.texts(),
              (std::vector<std::string>{"Error in forceString", "Error in forceString"}));
}

// A text is judged by its integer reading, a number by its full value: "0.5" reads as 0 and is
// false, while the real 0.5 is true. A reference is false.
TEST(ExprValue, Truth) {
    struct Case {
        ExprValue value;
        bool truth;
    } cases[] = {
        {"abc", true},  {"1", true},
        {"", false},    {"0", false},
        {"0.5", false}, {0.5, true},
        {0.0, false},   {-3, true},
        {0, false},     {ExprValue::arrayRef(kSomeArray), false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(isTrue(cases[i].value), cases[i].truth);
    }
}

// Two texts compare by letters with case folded. A text beside a number is read as a number, here
// with leading blanks skipped and 0 when no number is found, so "abc" equals 0 although coercion
// would make it 1. A reference on either side gives 1, even against itself, so it never counts as
// equal.
TEST(ExprValue, Comparisons) {
    ExprValue array = ExprValue::arrayRef(kSomeArray);
    struct Case {
        ExprValue a;
        ExprValue b;
        int expected;
    } cases[] = {
        {"abc", "ABC", 0},
        {"\xe9t\xe9", "\xc9T\xc9", 0}, // accented letters fold too
        {"apple", "Banana", -1},
        {"b", "A", 1},
        {"ab", "abc", -1},
        {1, 1.5, -1},
        {3, 2, 1},
        {-5, -5, 0},
        {2.0, 2.0, 0},
        {2.5, -1.0, 1},
        {2, "2.0", 0},
        {"abc", 0, 0},
        {"1e2", 100, 0},
        {"  -3.5x", -3.5, 0},
        {1.0, "2.", -1},
        {"0x10", 0, 0}, // no hex: only "0" is read
        {"inf", 0.0, 0},
        {array, array, 1},
        {array, 0, 1},
        {"", array, 1},
        {ExprValue::localRef(1), ExprValue::localRef(1), 1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        int result = compareValues(cases[i].a, cases[i].b);
        // Text order gives only a sign; every other comparison is -1, 0 or 1.
        if (cases[i].a.isString() && cases[i].b.isString())
            EXPECT_EQ(signOf(result), cases[i].expected);
        else
            EXPECT_EQ(result, cases[i].expected);
    }
}

// A sign may only lead and one suffices, so "-" passes and "1-" does not. Points may repeat, but a
// comma or a letter spoils the text, and an empty or null text is not numeric.
TEST(ExprValue, NumericText) {
    struct Case {
        const char* text;
        bool numeric;
    } cases[] = {
        {"", false},  {"1,5", false}, {"-", true},   {"1.2.3", true}, {"12\xbe", true},
        {"+3", true}, {"a1", false},  {"1-", false}, {"\xbc", true},  {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNumericString(c.text), c.numeric) << (c.text ? c.text : "null");
}

TEST(ExprValue, CopyAndFree) {
    ExprValue source("hit points");
    ExprValue copy = source;
    copy.mutableString()[0] = 'H';
    EXPECT_EQ(source.string(), "hit points");

    ExprValue array;
    array = ExprValue::arrayRef(kSomeArray);
    EXPECT_EQ(array.array(), kSomeArray);

    // Freeing a text leaves integer 0 behind, while a real has nothing to give up and keeps its
    // number.
    freeValue(copy);
    EXPECT_EQ(copy, ExprValue(0));
    ExprValue real(1.5);
    freeValue(real);
    EXPECT_EQ(real, ExprValue(1.5));
}

// Copies share one text until one of them changes it: no change is seen
// through another copy, whichever copy makes it and whichever goes first.
TEST(ExprValue, CopiesShareATextUntilOneChangesIt) {
    ExprValue first("strength");
    ExprValue second = first;
    ExprValue third;
    third = second;
    // Equal addresses prove that both copy construction and assignment share the one string.
    EXPECT_EQ(&first.string(), &third.string());
    second.mutableString() += " bonus";
    third.mutableString()[0] = 'S';
    EXPECT_EQ(first.string(), "strength");
    EXPECT_EQ(second.string(), "strength bonus");
    EXPECT_EQ(third.string(), "Strength");

    // A text no other value shares changes in place.
    const std::string* own = &second.string();
    // The address compared is that of the string object, so the check holds even if its characters
    // move as the text grows.
    second.mutableString() += "!";
    EXPECT_EQ(&second.string(), own);

    // A copy outlives the value it was made from.
    ExprValue kept = first;
    first = ExprValue(1);
    EXPECT_EQ(kept.string(), "strength");

    // Assigned from itself or from a value sharing its text, a value keeps it.
    ExprValue& alias = third;
    third = alias;
    ExprValue sharer = third;
    third = sharer;
    // With the sharer gone, third must still hold the text; an assignment that let go of it too
    // early would show here.
    sharer = ExprValue(2.5);
    EXPECT_EQ(third.string(), "Strength");

    // A value moved from is integer 0; the text goes with the move.
    ExprValue moved = std::move(third);
    EXPECT_EQ(third, ExprValue(0));
    EXPECT_EQ(moved.string(), "Strength");
    kept = std::move(moved);
    EXPECT_EQ(kept.string(), "Strength");
}

TEST(ExprValue, FormatValueCutsToTheBuffer) {
    struct Case {
        ExprValue value;
        std::size_t size;
        const char* text;
    } cases[] = {
        {-305, 16, "-305"},     {0.25, 16, "0.25"},  {"Strength", 16, "Strength"},
        {"Strength", 4, "Str"}, {"Strength", 1, ""},
    };
    for (const Case& c : cases) {
        // Filled beforehand so that a buffer left alone is told from one written to. The size
        // counts the closing NUL: 4 leaves room for "Str", and 1 for the NUL only.
        char buffer[16] = "untouched";
        formatValue(c.value, buffer, c.size);
        EXPECT_STREQ(buffer, c.text);
    }
    std::string text = "old";
    // The old text is replaced, not added to, and a whole real is written without a point.
    formatValueToString(ExprValue(7.0), text);
    EXPECT_EQ(text, "7");
}
