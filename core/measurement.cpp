/*
 * Converts between a length and the text of an edit field. formatMeasurement writes the number and
 * its unit; parseMeasurement reads it back, going through inches when the typed unit differs from
 * the field's. A unit number outside the four counts as inches in the arithmetic and gets no
 * suffix.
 */
#include "core/measurement.h"

#include "core/number_text.h"

#include <cstdio>

namespace {

// The longest text read from a measurement field.
constexpr std::size_t kMaxMeasurementText = 63;

// Units per inch, by unit number.
double unitsPerInch(int unit) {
    switch (unit) {
    case kUnitCentimetres:
        return 2.54;
    case kUnitPoints:
        return 72.0;
    case kUnitMillimetres:
        return 25.4;
    default:
        return 1.0;
    }
}

const char* unitSuffix(int unit) {
    switch (unit) {
    case kUnitCentimetres:
        return "cm";
    case kUnitInches:
        return "\"";
    case kUnitPoints:
        return "pt";
    case kUnitMillimetres:
        return "mm";
    default:
        return "";
    }
}

// The unit a typed letter names, or -1.
int unitOfLetter(char c) {
    switch (c) {
    case '"':
    case 'i':
    case 'I':
        return kUnitInches;
    case 'c':
    case 'C':
        return kUnitCentimetres;
    case 'm':
    case 'M':
        return kUnitMillimetres;
    case 'p':
    case 'P':
        return kUnitPoints;
    default:
        return -1;
    }
}

} // namespace

std::string formatMeasurement(double value, int unit) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%4.2f", value);
    std::string text = buffer;
    // The loop stops at the point, so 10.00 ends as 10 and 1.50 as 1.5.
    for (int i = 0; i < 2 && !text.empty() && text.back() == '0'; ++i)
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text + unitSuffix(unit);
}

double parseMeasurement(const std::string& text, int unit) {
    std::string field = text.substr(0, kMaxMeasurementText);
    double value = parseNumber(field.c_str());
    // The first character that cannot belong to a plain number marks the unit; only that one
    // letter counts, so "mm" and "m" read alike.
    std::size_t mark = field.find_first_not_of("1234567890.+- ");
    if (mark == std::string::npos)
        return value;
    int typedUnit = unitOfLetter(field[mark]);
    if (typedUnit < 0 || typedUnit == unit)
        return value;
    // 2 typed with an i in a centimetre field gives 2 / 1 * 2.54 = 5.08.
    return value / unitsPerInch(typedUnit) * unitsPerInch(unit);
}

double stepMeasurementValue(double current, int steps, double stepSize, double minimum,
                            double maximum) {
    // Negative steps go down: from 1.0, -3 steps of 0.5 give -0.5, returned as 0 when that is the
    // minimum.
    double value = steps * stepSize + current;
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}
