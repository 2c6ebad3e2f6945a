/*
 * Checks how typed designer values are read. Each reader returns whether it accepts the text and
 * writes the number through its last argument only when it does, so the tests start that argument
 * at a known value and look at it again after a refusal.
 */
#include "printing/designer_values.h"

#include <gtest/gtest.h>

namespace {

TEST(DesignerValues, PolygonSidesAndAngle) {
    const struct {
        const char* text;
        bool accepted;
        int16_t sides;
    } sides[] = {{"3", true, 3},           {" 12 ", true, 12},   {"2", false, 0},
                 {"-5", false, 0},         {"4.5", false, 0},    {"", false, 0},
                 {"six", false, 0},        {"1000", true, 1000}, {"1001", false, 0},
                 {"99999999999", false, 0}};
    // Sides run from 3 to 1000, blanks around the number are allowed, and a refused text leaves
    // the 0.
    for (const auto& c : sides) {
        int16_t read = 0;
        EXPECT_EQ(c.accepted, readPolygonSides(c.text, read)) << c.text;
        EXPECT_EQ(c.sides, read) << c.text;
    }
    int16_t angle = 7;
    EXPECT_TRUE(readPolygonAngle("-30", angle));
    EXPECT_EQ(-30, angle);
    EXPECT_FALSE(readPolygonAngle("30deg", angle));
    EXPECT_FALSE(readPolygonAngle("-", angle));
    EXPECT_EQ(-30, angle) << "a refused text leaves the value";
}

TEST(DesignerValues, CellCountsBelowTwoAreNoneAndAHundredIsRefused) {
    const struct {
        const char* text;
        bool accepted;
        int count;
    } cases[] = {{"0", true, 0},     {"1", true, 0},    {"2", true, 2},    {"99", true, 99},
                 {"100", false, -1}, {"-1", false, -1}, {"abc", false, -1}};
    for (const auto& c : cases) {
        // Starting at -1 tells a refusal from "0" and "1", which are accepted and give 0.
        int count = -1;
        EXPECT_EQ(c.accepted, readCellCount(c.text, count)) << c.text;
        EXPECT_EQ(c.count, count) << c.text;
    }
}

TEST(DesignerValues, ValuesInARangeIncludeTheLimits) {
    double value = 0;
    EXPECT_TRUE(readValueInRange("0.01", 0.01, 32, value));
    EXPECT_TRUE(readValueInRange("32", 0.01, 32, value));
    EXPECT_DOUBLE_EQ(32, value);
    // "1e1" and "0x10" are refused for their form, as 10 and 16 would lie in the range.
    for (const char* refused : {"0", "32.5", "", "1e1", "0x10", "12pt", "nan"})
        EXPECT_FALSE(readValueInRange(refused, 0.01, 32, value)) << refused;
    EXPECT_EQ(250, pointsToTwips(12.5));
    EXPECT_EQ(0, pointsToTwips(0.01)) << "a fifth of a twip is dropped";
    EXPECT_EQ(2540, pointsToTwips(127));
}

} // namespace
