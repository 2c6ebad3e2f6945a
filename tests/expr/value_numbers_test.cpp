/*
 * Checks how text, real, integer and local-reference values convert to int and to double.
 */
#include "expr/value_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

TEST(ValueNumbers, ConvertEveryKind) {
    EXPECT_EQ(valueAsInt(ExprValue("12abc")), 12);
    EXPECT_EQ(valueAsInt(ExprValue("-3")), -3);
    EXPECT_EQ(valueAsInt(ExprValue("+7")), 7);
    // Text that starts no number counts as 1, and empty text as 0; as a double the same text gives
    // 0.0.
    EXPECT_EQ(valueAsInt(ExprValue("abc")), 1);
    EXPECT_EQ(valueAsInt(ExprValue("")), 0);
    EXPECT_EQ(valueAsInt(ExprValue(" 5")), 1); // a blank is not a number's start
    EXPECT_EQ(valueAsInt(ExprValue(-2.7)), -2);
    // Beyond int range the result stops at the limit.
    EXPECT_EQ(valueAsInt(ExprValue(1e12)), INT32_MAX);
    EXPECT_EQ(valueAsInt(ExprValue(std::nan(""))), 0);
    EXPECT_EQ(valueAsInt(ExprValue(41)), 41);

    EXPECT_EQ(valueAsDouble(ExprValue("2.5e1x")), 25.0);
    // Reading stops at the x, leaving 0.
    EXPECT_EQ(valueAsDouble(ExprValue("0x10")), 0.0);
    EXPECT_EQ(valueAsDouble(ExprValue("abc")), 0.0);
    EXPECT_EQ(valueAsDouble(ExprValue(-1.25)), -1.25);
    EXPECT_EQ(valueAsDouble(ExprValue(7)), 7.0);
    EXPECT_EQ(valueAsDouble(ExprValue::localRef(1)), 0.0);
}
