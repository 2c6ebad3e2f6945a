/*
 * Checks how a number is written with a chosen decimal mark, group separator and optional plus
 * sign, and that the text stays short for extreme input.
 */
#include "core/grouped_number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GroupedNumber, WritesDecimalsSignAndGroups) {
    // Decimals of -1 write only the digits the value needs. Halves round upwards, so 2.5 gives 3
    // but -2.5 gives -2.
    struct Case {
        double value;
        int decimals;
        bool plusSign;
        const char* decimal;
        const char* thousands;
        const char* expected;
    } cases[] = {
        {1234567.5, -1, false, ".", ",", "1,234,567.5"},
        {1234567.5, 2, false, ",", ".", "1.234.567,50"},
        {2.5, 0, false, ".", ",", "3"},
        {-2.5, 0, false, ".", ",", "-2"},
        {3.14159, 2, false, ".", "", "3.14"},
        {0.0, -1, true, ".", "", "+0"},
        {-1000.25, -1, true, ".", " ", "-1 000.25"},
        {999.0, -1, false, ".", ",", "999"},
        {1.0, 3, false, "", "", "1.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatGroupedNumber(c.value, c.decimals, c.plusSign, c.decimal, c.thousands),
                  c.expected)
            << c.value << " " << c.decimals;
}

TEST(GroupedNumber, StaysSmallWhateverItIsAskedFor) {
    std::string text = formatGroupedNumber(1.0 / 3.0, 1000000, false, ".", "");
    EXPECT_EQ(text.size(), 2u + kMaxGroupedDecimals);
    // Written out in full, 1e308 would take 309 digits, 102 separators and ".00", 414 characters
    // in all, which is over this limit.
    EXPECT_LE(formatGroupedNumber(1e308, 2, false, ".", ",").size(), 400u);
}

} // namespace
