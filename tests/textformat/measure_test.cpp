/*
 * Checks that parseMeasure turns a number with an optional unit into twips and returns the text
 * behind it.
 */
#include "textformat/measure.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MeasureTest, ConvertsEachUnitToTwips) {
    struct Case {
        const char* text;
        int16_t twips;
        const char* rest;
    };
    // A bare number is already in twips, and lines come out negative. A centimetre is 1440 / 2.54
    // = 566.9, rounded to 567. Results too large for 16 bits stop at the limits.
    const Case cases[] = {
        {"1in", 1440, ""},      {"1\" x", 1440, " x"},
        {"0.5i", 720, ""},      {"2cm", 1134, ""},
        {"1c", 567, ""},        {"10pt", 200, ""},
        {"  3ln", -3, ""},      {"2l", -2, ""},
        {"720", 720, ""},       {"-300 next", -300, " next"},
        {"word", 0, "word"},    {"1.5IN", 2160, ""},
        {"99999in", 32767, ""}, {"-99999in", -32768, ""},
    };
    for (const Case& c : cases) {
        int16_t value = 7;
        const char* rest = parseMeasure(c.text, value);
        ASSERT_NE(rest, nullptr) << c.text;
        EXPECT_EQ(value, c.twips) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
}

TEST(MeasureTest, EmptyTextLeavesTheValue) {
    int16_t value = 7;
    // Null tells an empty text from a word, which reads as 0.
    EXPECT_EQ(parseMeasure("   ", value), nullptr);
    EXPECT_EQ(value, 7);
}
