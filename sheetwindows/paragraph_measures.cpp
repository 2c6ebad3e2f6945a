/*
 * Converts the paragraph dialog's numbers between twips and the user's units, and between numbers
 * and text. Both directions of the conversion use the factors in twipsPerUnit, so a value shown
 * and read back uses the same scale. Indents also change form: the control keeps an offset from
 * the first line, while the dialog shows the distance at which each line starts. indentFields and
 * indentsFromFields translate between the two.
 */
#include "sheetwindows/paragraph_measures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kLargestMeasure = 10000;

// An inch has 1440 twips and a point 20. The metric factors are rounded to whole twips, so 10 mm
// gives 570 while 1 cm gives 567.
double twipsPerUnit(MeasureUnit unit) {
    switch (unit) {
    case MeasureUnit::centimetres:
        return 567;
    case MeasureUnit::inches:
        return 1440;
    case MeasureUnit::millimetres:
        return 57;
    case MeasureUnit::points:
        return 20;
    }
    // Reached only by a value outside the enumeration; 1 keeps the division in twipsToMeasure
    // valid.
    return 1;
}

double unitStep(MeasureUnit unit) {
    switch (unit) {
    case MeasureUnit::centimetres:
        return 0.25;
    case MeasureUnit::inches:
        return 0.1;
    case MeasureUnit::millimetres:
        return 1;
    case MeasureUnit::points:
        return 6;
    }
    return 1;
}

} // namespace

MeasureUnit indentUnit(bool metric) {
    return metric ? MeasureUnit::centimetres : MeasureUnit::inches;
}

MeasureUnit spacingUnit(bool metric) {
    return metric ? MeasureUnit::millimetres : MeasureUnit::points;
}

const char* unitName(MeasureUnit unit) {
    switch (unit) {
    case MeasureUnit::centimetres:
        return "cm";
    case MeasureUnit::inches:
        return "in";
    case MeasureUnit::millimetres:
        return "mm";
    case MeasureUnit::points:
        return "pt";
    }
    return "";
}

long measureToTwips(double value, MeasureUnit unit) {
    // 1.25 cm is 708.75 twips and becomes 709; halves round away from zero.
    return std::lround(value * twipsPerUnit(unit));
}

double twipsToMeasure(long twips, MeasureUnit unit) {
    return static_cast<double>(twips) / twipsPerUnit(unit);
}

std::string formatMeasure(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::round(value * 100) / 100);
    std::string shown = text;
    // The two decimals guarantee a point that stops the trimming, so "100.00" becomes "100." and
    // keeps its whole zeros; the point goes next.
    shown.erase(shown.find_last_not_of('0') + 1);
    if (shown.back() == '.')
        shown.pop_back();
    // A tiny negative such as -0.001 prints as "-0.00" and is trimmed to "-0".
    return shown == "-0" ? "0" : shown;
}

std::optional<double> parseMeasure(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    // strtod skips leading blanks itself and leaves end at the start when it finds no number, as
    // with empty text.
    if (end == start)
        return std::nullopt;
    // After the blanks the text must end, so "12 " is accepted and "12cm" is not. The negated
    // comparison that follows also rejects NaN, for which every ordering test is false.
    while (*end == ' ' || *end == '\t')
        ++end;
    // Beyond any real page, and no infinities or NaNs.
    if (*end != '\0' || !(std::fabs(value) <= kLargestMeasure))
        return std::nullopt;
    return value;
}

double stepMeasure(double value, int delta, MeasureUnit unit) {
    // From 0.6 cm, 2.4 steps round to 2, so one click up gives 0.75 and one down gives 0.25.
    const double step = unitStep(unit);
    // From a value between two steps the first click lands on a step.
    const double steps = std::round(value / step) + delta;
    // Stepping never gives a negative value, though parseMeasure accepts one: a click up from -1
    // inch lands on 0.
    return std::clamp(steps * step, 0.0, kLargestMeasure);
}

ParagraphIndentFields indentFields(const ParagraphIndents& indents, MeasureUnit unit) {
    // A first line at 720 twips with an offset of -360 shows as 0.5 and 0.25 inch, a hanging
    // indent.
    return {twipsToMeasure(indents.startIndent, unit),
            twipsToMeasure(indents.startIndent + indents.offset, unit),
            twipsToMeasure(indents.rightIndent, unit)};
}

ParagraphIndents indentsFromFields(const ParagraphIndentFields& fields, MeasureUnit unit) {
    // The offset is taken between two values already rounded to twips, so first line plus offset
    // gives exactly the rounded left indent.
    const long first = measureToTwips(fields.firstLine, unit);
    return {first, measureToTwips(fields.left, unit) - first, measureToTwips(fields.right, unit)};
}
