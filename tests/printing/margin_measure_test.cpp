/*
 * Checks the conversion between margin text and twips, 1440 to the inch, in both directions.
 */
#include "printing/margin_measure.h"

#include <gtest/gtest.h>

namespace {

TEST(MarginMeasureTest, ReadsNumbersInTheFieldsUnitOrInTheUnitTyped) {
    const struct {
        const char* text;
        int unit;
        bool read;
        int16_t twips;
    } cases[] = {
        {"0.75", kUnitInches, true, 1080},      {"2.54", kUnitCentimetres, true, 1440},
        {"1 in", kUnitCentimetres, true, 1440}, {"1\"", kUnitCentimetres, true, 1440},
        {"10 mm", kUnitInches, true, 567},      {"36 PT", kUnitInches, true, 720},
        {"-0.5", kUnitInches, true, -720},      {"", kUnitInches, false, 7},
        {"wide", kUnitInches, false, 7},        {"1 yard", kUnitInches, false, 7},
        {"100", kUnitInches, false, 7},
    };
    // Each case starts at 7, so a refused text must leave 7 behind. 10 mm is 10 / 25.4 × 1440 =
    // 566.9, rounded to 567, and 100 inches would be 144000 twips, too many for an int16_t.
    for (const auto& c : cases) {
        int16_t twips = 7;
        EXPECT_EQ(c.read, parseMargin(c.text, c.unit, twips)) << c.text;
        EXPECT_EQ(c.twips, twips) << c.text;
    }
}

TEST(MarginMeasureTest, ShowsTwipsInEitherUnit) {
    EXPECT_EQ("0.75\"", formatMargin(1080, kUnitInches));
    // 1080 / 1440 × 2.54 is 1.905, shown with two decimals as 1.91.
    EXPECT_EQ("1.91cm", formatMargin(1080, kUnitCentimetres));
    EXPECT_EQ(kUnitCentimetres, marginUnit(0));
    EXPECT_EQ(kUnitInches, marginUnit(1));
}

} // namespace
