#pragma once
// The numbers of the paragraph dialog: indents and spacings kept in twips by
// the rich-edit control, shown in the user's measurement units.

#include <optional>
#include <string>

enum class MeasureUnit { centimetres, inches, millimetres, points };

// Indents in centimetres or inches, spacings in millimetres or points.
MeasureUnit indentUnit(bool metric);
MeasureUnit spacingUnit(bool metric);
// The unit's short name shown beside the fields ("cm", "in", "mm", "pt").
const char* unitName(MeasureUnit unit);

// Rounded to the nearest twip.
long measureToTwips(double value, MeasureUnit unit);
double twipsToMeasure(long twips, MeasureUnit unit);

// At most two decimals, without trailing zeros: "0.5", "12", "-0.25".
std::string formatMeasure(double value);
// A number as typed (blanks around it allowed); none for anything else.
std::optional<double> parseMeasure(const std::string& text);

// One click of an arrow (delta steps up, or down when negative): 0.25 cm,
// 0.1 inch, 1 mm or 6 points, kept within 0 to 10000.
double stepMeasure(double value, int delta, MeasureUnit unit);

// The control keeps the first line's indent and the other lines' offset from
// it; the dialog shows where each starts.
struct ParagraphIndents {
    long startIndent = 0; // the first line
    long offset = 0;      // the following lines, from the first
    long rightIndent = 0;
};

struct ParagraphIndentFields {
    double firstLine = 0;
    double left = 0;
    double right = 0;
};

ParagraphIndentFields indentFields(const ParagraphIndents& indents, MeasureUnit unit);
ParagraphIndents indentsFromFields(const ParagraphIndentFields& fields, MeasureUnit unit);

// What the paragraph dialog edits, in the control's twips.
struct ParagraphSettings {
    ParagraphIndents indents;
    long spaceBefore = 0;
    long spaceAfter = 0;
    int alignment = 1;       // 1 left, 2 right, 3 center
    int lineSpacingRule = 0; // 0 single, 1 one and a half, 2 double
    bool bulleted = false;
    bool keepNext = false;
};
