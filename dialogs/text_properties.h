#pragma once
// What the Text Properties dialog shows and reads, apart from its window:
// lengths as measurements in the user's unit, the tab-stop list edits and
// the checks made when the dialog is confirmed.

#include "textformat/text_style.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The units the dialog shows lengths in.
enum TextMeasureUnit : int {
    kMeasureCentimetres = 0,
    kMeasureInches = 1,
    kMeasurePoints = 2,
};

// The unit of the program's "Measure" setting: 0 metric, else inches.
int textMeasureUnit(long measurePreference);

// The twips in the unit, two decimals at most, trailing zeros and point
// dropped, the unit's name appended: "1in", "2.54cm", "36pt".
std::string formatTwipsMeasurement(int unit, int twips);

enum class MeasurementRead { ok, unrecognizable, invalidUnit };

// A number with an optional unit word ("cm", "in", the inch sign, "pt",
// "mm"; without one, the unit given) into twips: points are truncated, the
// others rounded. A value a 16-bit length cannot hold is an invalid one.
MeasurementRead readTwipsMeasurement(const std::string& text, int unit, int16_t& twips);

// The message that refuses a measurement field's text; empty for ok.
std::string measurementRefusal(MeasurementRead read, const std::string& text);

// Sets a tab stop: one at exactly that position takes the kind, otherwise a
// new one is inserted in ascending order of position. Its index.
std::size_t setTabStop(TextStyle& style, int16_t position, int16_t kind);

// Removes the stop at the index; the index of the stop to select after it
// (the one now at the same place, or the last), or -1 when none is left.
int clearTabStop(TextStyle& style, std::size_t index);

// The fields that the dialog reads when it is confirmed.
struct TextPropertiesFields {
    std::string columns;
    std::string columnSpacing;
    std::string lineHeight; // "Auto" for the default font's height
    std::string leftIndent;
    std::string firstIndent;
    std::string defaultTab;
    bool wrapTabs = false;
    int16_t justification = kJustifyLeft;
    int orientation = 0; // quarter turns
};

// Takes the fields into the style in the dialog's order and stops at the
// first refusal, whose message it returns; what was taken before stays.
// Empty when everything was taken.
std::string takeTextProperties(const TextPropertiesFields& fields, int unit, TextStyle& style);
