// Measurements as the Text Properties dialog shows and reads them, its tab
// stop edits and the checks made when it is confirmed.
#include "dialogs/text_properties.h"

#include <gtest/gtest.h>

namespace {

TEST(TextMeasurement, EveryUnitWordReadsIntoTwips) {
    // A unit in the text wins over the one passed in, which serves bare numbers. Fractions are
    // cut: 0.99 points of 20 twips make 19.8 and give 19. A factor of 1440/2.54 cut in the same
    // way would turn 1 cm into 566, not the 567 expected here.
    const struct {
        const char* text;
        int unit;
        int twips;
    } cases[] = {
        {"2.54 cm", kMeasureInches, 1440},  {"1 in", kMeasureCentimetres, 1440},
        {"1\"", kMeasureCentimetres, 1440}, {"72 pt", kMeasureInches, 1440},
        {"25.4mm", kMeasureInches, 1440},   {"1", kMeasureInches, 1440},
        {"1", kMeasureCentimetres, 567},    {"1", kMeasurePoints, 20},
        {"0.99pt", kMeasureInches, 19},     {"-1in", kMeasureInches, -1440},
        {"  0.5  in", kMeasureInches, 720},
    };
    for (const auto& c : cases) {
        // No case expects -7, so a call that reports success without setting the value is noticed.
        int16_t twips = -7;
        EXPECT_EQ(MeasurementRead::ok, readTwipsMeasurement(c.text, c.unit, twips)) << c.text;
        EXPECT_EQ(c.twips, twips) << c.text;
    }
}

TEST(TextMeasurement, TextsThatAreNoLengthAreRefusedAndLeaveTheValue) {
    // Text that doesn't begin with a number is unrecognizable. Where a number is read but the rest
    // can't be used, the unit is invalid: "inch" is not cut down to "in", and units are
    // case-sensitive. 30 inches are 43200 twips, above the 16-bit limit of 32767, and "inf" and
    // "nan" are refused the same way.
    const struct {
        const char* text;
        MeasurementRead read;
        const char* message;
    } cases[] = {
        {"", MeasurementRead::unrecognizable, "Unrecognizable measurement"},
        {"Auto", MeasurementRead::unrecognizable, "Unrecognizable measurement"},
        {"1 inch", MeasurementRead::invalidUnit, "Invalid measurement: 1 inch"},
        {"2 CM", MeasurementRead::invalidUnit, "Invalid measurement: 2 CM"},
        {"30in", MeasurementRead::invalidUnit, "Invalid measurement: 30in"},
        {"inf", MeasurementRead::invalidUnit, "Invalid measurement: inf"},
        {"nan", MeasurementRead::invalidUnit, "Invalid measurement: nan"},
    };
    for (const auto& c : cases) {
        int16_t twips = 99;
        const MeasurementRead read = readTwipsMeasurement(c.text, kMeasureInches, twips);
        EXPECT_EQ(c.read, read) << c.text;
        EXPECT_EQ(c.message, measurementRefusal(read, c.text)) << c.text;
        // A refusal leaves the caller's value alone, so a field can keep its old setting.
        EXPECT_EQ(99, twips) << c.text;
    }
}

TEST(TextMeasurement, FormatsDropTrailingZerosAndNameTheUnit) {
    EXPECT_EQ("1in", formatTwipsMeasurement(kMeasureInches, 1440));
    EXPECT_EQ("2.54cm", formatTwipsMeasurement(kMeasureCentimetres, 1440));
    EXPECT_EQ("36pt", formatTwipsMeasurement(kMeasurePoints, 720));
    EXPECT_EQ("0in", formatTwipsMeasurement(kMeasureInches, 0));
    EXPECT_EQ("0.5in", formatTwipsMeasurement(kMeasureInches, 720));
    // Zeros are dropped after the decimal point only; the one in "10" has to stay.
    EXPECT_EQ("10in", formatTwipsMeasurement(kMeasureInches, 14400));
    EXPECT_EQ("-0.25in", formatTwipsMeasurement(kMeasureInches, -360));
    for (int unit : {kMeasureCentimetres, kMeasureInches, kMeasurePoints}) {
        int16_t back = 0;
        readTwipsMeasurement(formatTwipsMeasurement(unit, 1080), unit, back);
        // 1080 twips are 0.75 inches or 54 points, but 1.905 cm, which may lose its last digit in
        // the text. The margin of 3 twips allows for that.
        EXPECT_NEAR(1080, back, 3) << "unit " << unit;
    }
    EXPECT_EQ(kMeasureCentimetres, textMeasureUnit(0));
    EXPECT_EQ(kMeasureInches, textMeasureUnit(1));
    // Just 0 selects centimetres here; a negative setting gives inches like a positive one.
    EXPECT_EQ(kMeasureInches, textMeasureUnit(-1));
}

TEST(TextPropertiesTabs, StopsStayInOrderAndAnExistingPositionChangesItsKind) {
    TextStyle style;
    // The result is the index where the stop ends up. 720 goes in before 1440 and gets 0, 2880
    // goes to the end at 2, and setting 1440 again changes the kind at 1 without adding a fourth
    // stop.
    EXPECT_EQ(0u, setTabStop(style, 1440, kTabLeft));
    EXPECT_EQ(0u, setTabStop(style, 720, kTabRight));
    EXPECT_EQ(2u, setTabStop(style, 2880, kTabCentre));
    EXPECT_EQ(1u, setTabStop(style, 1440, kTabDecimal));
    ASSERT_EQ(3u, style.tabStops.size());
    EXPECT_EQ(720, style.tabStops[0].position);
    EXPECT_EQ(kTabDecimal, style.tabStops[1].kind);
    EXPECT_EQ(2880, style.tabStops[2].position);

    // The result is the index to select next. Clearing 1440 moves 2880 to index 1; clearing that
    // leaves only 720, at 0; clearing the last stop gives -1.
    EXPECT_EQ(1, clearTabStop(style, 1)) << "the stop that took its place";
    EXPECT_EQ(0, clearTabStop(style, 1)) << "the last one when the end was cleared";
    EXPECT_EQ(-1, clearTabStop(style, 0));
    EXPECT_TRUE(style.tabStops.empty());
}

class TakeTextProperties : public testing::Test {
  protected:
    // A full set of valid fields, so that a test can spoil one and know which of them caused the
    // refusal.
    TakeTextProperties() {
        fields.columns = "2";
        fields.columnSpacing = "0.5";
        fields.lineHeight = "Auto";
        fields.leftIndent = "0.25";
        fields.firstIndent = "0";
        fields.defaultTab = "1cm";
        fields.wrapTabs = true;
        fields.justification = kJustifyFull;
        fields.orientation = 2;
        // Starts away from 0, so that "Auto" is seen to reset the line height.
        style.lineHeight = 300;
    }
    TextPropertiesFields fields;
    TextStyle style;
};

TEST_F(TakeTextProperties, GoodFieldsAreAllTaken) {
    // An empty string means success; otherwise the result is the message to show.
    EXPECT_EQ("", takeTextProperties(fields, kMeasureInches, style));
    EXPECT_EQ(2, style.columns);
    EXPECT_EQ(720, style.columnSpacing);
    EXPECT_EQ(0, style.lineHeight) << "Auto";
    EXPECT_EQ(360, style.leftIndent);
    EXPECT_EQ(567, style.defaultTab);
    EXPECT_EQ(kParagraphWrapTabs, style.paragraphFlags);
    EXPECT_EQ(kJustifyFull, style.justification);
    // The orientation counts quarter turns: 2 gives 180 degrees, stored in tenths.
    EXPECT_EQ(1800, style.angle);

    // Uses the same style again, so the flag set by the first call has to be removed, not just
    // left unset. 12 points of 20 twips give 240.
    fields.columnSpacing = "0";
    fields.lineHeight = "12pt";
    fields.wrapTabs = false;
    EXPECT_EQ("", takeTextProperties(fields, kMeasureInches, style)) << "no spacing is fine";
    EXPECT_EQ(240, style.lineHeight);
    EXPECT_EQ(0u, style.paragraphFlags);
}

TEST_F(TakeTextProperties, TheFirstRefusalStopsAndKeepsWhatWasTakenBefore) {
    // The table pins down the order in which fields are taken. Columns are stored only once the
    // spacing has passed too, so a bad spacing leaves 0. Later refusals find 2 columns, and only
    // the default tab comes after the angle, hence 1800. "Auto" is accepted in exactly that
    // spelling.
    const struct {
        void (*spoil)(TextPropertiesFields&);
        const char* message;
        int16_t columnsAfter;
        int32_t angleAfter = 0; // taken just before the default tab
    } cases[] = {
        {[](TextPropertiesFields& f) { f.columns = "0"; },
         "Number of columns must be non-negative integer value", 0},
        {[](TextPropertiesFields& f) { f.columns = "-2"; },
         "Number of columns must be non-negative integer value", 0},
        {[](TextPropertiesFields& f) { f.columnSpacing = "-1"; },
         "Column spacing must be greater than 0", 0},
        {[](TextPropertiesFields& f) { f.columnSpacing = "x"; }, "Unrecognizable measurement", 0},
        {[](TextPropertiesFields& f) { f.lineHeight = "auto"; }, "Unrecognizable measurement", 2},
        {[](TextPropertiesFields& f) { f.leftIndent = "-0.1"; },
         "Left indent must be zero or greater.", 2},
        {[](TextPropertiesFields& f) { f.firstIndent = "-1mm"; },
         "First indent must be zero or greater.", 2},
        {[](TextPropertiesFields& f) { f.defaultTab = "1 foot"; }, "Invalid measurement: 1 foot", 2,
         1800},
    };
    for (const auto& c : cases) {
        TextPropertiesFields spoilt = fields;
        c.spoil(spoilt);
        // A new style for each case, so a 0 means the field was not reached and can't be left from
        // the case before.
        TextStyle taken;
        EXPECT_EQ(c.message, takeTextProperties(spoilt, kMeasureInches, taken));
        EXPECT_EQ(c.columnsAfter, taken.columns) << c.message;
        EXPECT_EQ(c.angleAfter, taken.angle) << c.message;
    }
}

} // namespace
