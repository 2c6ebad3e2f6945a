#pragma once
// What the designer's small value dialogs accept: a polygon's sides and
// angle, an object's cells, and a line width or font size in points.

#include <cstdint>
#include <string>

// A whole number, an optional sign and blanks around it allowed; false for
// anything else or a value beyond the 16-bit range.
bool readWholeNumber(const std::string& text, int32_t& value);

// Sides of a regular polygon: at least three, and no more than a drawing can
// use (each side is a vertex kept and hit-tested).
constexpr int32_t kMaxPolygonSides = 1000;
bool readPolygonSides(const std::string& text, int16_t& sides);
// Tenths are not asked for: whole degrees, negative allowed.
bool readPolygonAngle(const std::string& text, int16_t& angle);

// Cells across or down: a whole number below 100; fewer than two is none.
bool readCellCount(const std::string& text, int& count);

// A decimal number between the limits, both allowed.
bool readValueInRange(const std::string& text, double minimum, double maximum, double& value);

// Points to twips, the fraction of a twip dropped.
int16_t pointsToTwips(double points);
