/*
 * Checks the conversion between the measures typed for a paragraph and the twips kept by the
 * control, and the reading, showing and stepping of those numbers. The fields give where the first
 * line and the other lines start, while the control keeps the first line's start and the others'
 * offset from it.
 */
#include "sheetwindows/paragraph_measures.h"

#include <gtest/gtest.h>

namespace {

TEST(ParagraphMeasuresTest, FieldsShowWhereEachLineStartsAndGoBackToTheControlsIndents) {
    // First Line 0.5 in and Left 1 in: the following lines hang 0.5 in right.
    const ParagraphIndents inches = indentsFromFields({0.5, 1.0, 0.25}, MeasureUnit::inches);
    // An inch is 1440 twips: the start is 0.5 x 1440 = 720, and the offset is (1.0 - 0.5) x 1440 =
    // 720.
    EXPECT_EQ(inches.startIndent, 720);
    EXPECT_EQ(inches.offset, 720);
    EXPECT_EQ(inches.rightIndent, 360);

    // A first line left of the others (a hanging indent), in centimetres.
    const ParagraphIndentFields shown = indentFields({1134, -567, 0}, indentUnit(true));
    // At 567 twips to the centimetre, the first line is at 1134 / 567 = 2 and the others at (1134
    // - 567) / 567 = 1.
    EXPECT_DOUBLE_EQ(shown.firstLine, 2.0);
    EXPECT_DOUBLE_EQ(shown.left, 1.0);
    EXPECT_DOUBLE_EQ(shown.right, 0.0);
    const ParagraphIndents back = indentsFromFields(shown, MeasureUnit::centimetres);
    EXPECT_EQ(back.startIndent, 1134);
    EXPECT_EQ(back.offset, -567);

    // Six points are 6 x 20 = 120 twips. Metric spacing counts 57 whole twips to the millimetre,
    // so 2 gives 114; rounding 2 x 56.7 = 113.4 would give 113.
    EXPECT_EQ(measureToTwips(6, spacingUnit(false)), 120);
    EXPECT_EQ(measureToTwips(2, spacingUnit(true)), 114);
    EXPECT_EQ(measureToTwips(0.3, MeasureUnit::centimetres), 170); // 170.1
}

TEST(ParagraphMeasuresTest, NumbersAreShownShortAndReadStrictly) {
    EXPECT_EQ(formatMeasure(0.5), "0.5");
    EXPECT_EQ(formatMeasure(12), "12");
    EXPECT_EQ(formatMeasure(1.0 / 3), "0.33");
    EXPECT_EQ(formatMeasure(-0.25), "-0.25");
    // A value that rounds to zero at two decimals must also lose its minus sign.
    EXPECT_EQ(formatMeasure(-0.001), "0");

    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The whole text must be a number, apart from blanks around it. A huge value and "nan" are
    // refused although they are valid floating-point notation.
    const Case cases[] = {
        {"1.5", 1.5},
        {" 2 ", 2.0},
        {"-0.25", -0.25},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1.5cm", std::nullopt},
        {"1e300", std::nullopt},
        {"nan", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseMeasure(c.text), c.value) << c.text;
}

TEST(ParagraphMeasuresTest, ArrowsStepByTheUnitsStepWithinTheRange) {
    // The steps are 0.25 cm, 0.1 in, 6 points and 1 mm. Results stay from 0 to 10000, so an arrow
    // at either end changes nothing.
    EXPECT_DOUBLE_EQ(stepMeasure(0.5, 1, MeasureUnit::centimetres), 0.75);
    EXPECT_DOUBLE_EQ(stepMeasure(0.5, 1, MeasureUnit::inches), 0.6);
    EXPECT_DOUBLE_EQ(stepMeasure(12, -1, MeasureUnit::points), 6);
    EXPECT_DOUBLE_EQ(stepMeasure(3, 1, MeasureUnit::millimetres), 4);
    EXPECT_DOUBLE_EQ(stepMeasure(0, -1, MeasureUnit::points), 0);
    EXPECT_DOUBLE_EQ(stepMeasure(10000, 1, MeasureUnit::millimetres), 10000);
    // Between two steps, an arrow lands on a step.
    EXPECT_DOUBLE_EQ(stepMeasure(0.33, 1, MeasureUnit::centimetres), 0.5);
}

} // namespace
