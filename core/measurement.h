#pragma once
// Lengths typed into edit fields with a unit: shown as "1.5cm", "0.25\"",
// read back with an optional typed unit that is converted to the field's.

#include <string>

enum MeasurementUnit : int {
    kUnitCentimetres = 0,
    kUnitInches = 1,
    kUnitPoints = 2,
    kUnitMillimetres = 3,
};

// Two decimals at most, trailing zeros and point dropped, unit appended.
std::string formatMeasurement(double value, int unit);

// The leading number of the text in the field's unit; a unit letter after it
// (" or i, c, m, p in either case) says the number is in that unit instead.
double parseMeasurement(const std::string& text, int unit);

// steps × stepSize added to the current value, kept within the bounds.
double stepMeasurementValue(double current, int steps, double stepSize, double minimum,
                            double maximum);
