#pragma once
// Numbers written with a chosen decimal separator and grouped thousands, as
// the format built-in of formulas writes them.

#include <string>
#include <string_view>

// Decimals above this are written as this many: the text of one number
// stays small whatever a formula asks for.
constexpr int kMaxGroupedDecimals = 64;

// The value with exactly decimals decimals (0: rounded half up, no point;
// below 0: up to seven, trailing zeros and point removed). A negative value
// begins with "-", any other with "+" when plusSign is set. The first
// character of the thousands separator goes before every group of three
// digits left of the point (none when it is empty), and the first of the
// decimal separator replaces the point ("." when it is empty).
std::string formatGroupedNumber(double value, int decimals, bool plusSign,
                                std::string_view decimalSeparator,
                                std::string_view thousandsSeparator);
