/*
 * Checks the number fields that carry a unit: writing a value, reading typed text into the field's
 * own unit, and stepping within bounds.
 */
#include "core/measurement.h"

#include <gtest/gtest.h>

TEST(FormatMeasurement, TrailingZerosDroppedAndUnitAppended) {
    EXPECT_EQ(formatMeasurement(1.5, kUnitCentimetres), "1.5cm");
    EXPECT_EQ(formatMeasurement(2, kUnitCentimetres), "2cm");
    EXPECT_EQ(formatMeasurement(0.25, kUnitInches), "0.25\"");
    EXPECT_EQ(formatMeasurement(10, kUnitPoints), "10pt");
    EXPECT_EQ(formatMeasurement(1.05, kUnitMillimetres), "1.05mm");
    // 0.125 is exact in binary and so a true tie between 0.12 and 0.13; the even digit wins.
    EXPECT_EQ(formatMeasurement(0.125, kUnitMillimetres), "0.12mm");
}

TEST(ParseMeasurement, TypedUnitIsConvertedToTheFields) {
    struct Case {
        const char* text;
        int unit;
        double expected;
    };
    // The unit passed in is the field's. An unknown or absent typed unit counts as that one, so
    // "12x" stays 12. Byte BD is the Latin-1 half sign, which adds 0.5.
    const Case cases[] = {
        {"2.54cm", kUnitInches, 1.0},    {"72pt", kUnitCentimetres, 2.54},
        {"3.5", kUnitPoints, 3.5},       {"12x", kUnitMillimetres, 12.0},
        {"1\"", kUnitMillimetres, 25.4}, {"2 IN", kUnitPoints, 144.0},
        {"10mm", kUnitCentimetres, 1.0}, {"5cm", kUnitCentimetres, 5.0},
        {"-1.5 P", kUnitPoints, -1.5},   {"", kUnitInches, 0.0},
        {"1\xBD\"", kUnitInches, 1.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(parseMeasurement(c.text, c.unit), c.expected, 1e-9) << c.text;
}

TEST(ParseMeasurement, OnlyTheFirst63CharactersCount) {
    // The digits use up all 63 characters, so "cm" is cut off and nothing is converted.
    std::string text(63, '1');
    EXPECT_DOUBLE_EQ(parseMeasurement(text + "cm", kUnitInches),
                     parseMeasurement(text, kUnitInches));
}

TEST(StepMeasurement, KeptWithinBounds) {
    EXPECT_DOUBLE_EQ(stepMeasurementValue(1.0, 2, 0.25, 0.0, 5.0), 1.5);
    // 1.0 - 8 × 0.25 is -1, which is raised to the lower bound.
    EXPECT_DOUBLE_EQ(stepMeasurementValue(1.0, -8, 0.25, 0.0, 5.0), 0.0);
    EXPECT_DOUBLE_EQ(stepMeasurementValue(4.9, 1, 0.25, 0.0, 5.0), 5.0);
}
