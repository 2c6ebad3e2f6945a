/*
 * Rounds and signs the value first, prints its magnitude with snprintf, then copies the print,
 * putting in the separators.
 */
#include "core/grouped_number.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The print of the magnitude is cut here, as a fixed buffer would cut it.
constexpr std::size_t kMaxPrint = 255;
constexpr int kFreeDecimals = 7;

std::string printMagnitude(double magnitude, int decimals) {
    char print[kMaxPrint + 1];
    int precision = decimals < 0 ? kFreeDecimals : std::min(decimals, kMaxGroupedDecimals);
    std::snprintf(print, sizeof print, "%.*f", precision, magnitude);
    std::string text(print);
    // "3.0000000" becomes "3". Without a point nothing is stripped, or a cut print of a huge
    // number would lose integer zeros.
    if (decimals < 0 && text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

} // namespace

std::string formatGroupedNumber(double value, int decimals, bool plusSign,
                                std::string_view decimalSeparator,
                                std::string_view thousandsSeparator) {
    // Done before the sign test: -0.4 becomes 0 and gets no minus, and -2.5 becomes -2.
    if (decimals == 0)
        value = std::floor(value + 0.5);
    std::string text;
    if (value < 0)
        text += '-';
    else if (plusSign)
        text += '+';
    const std::string print = printMagnitude(std::fabs(value), decimals);
    const std::size_t point = std::min(print.find('.'), print.size());
    for (std::size_t i = 0; i < point; ++i) {
        // Counts the digits still to come: in 1234567 the separator goes before i = 1 and i = 4.
        if (i > 0 && (point - i) % 3 == 0 && !thousandsSeparator.empty())
            text += thousandsSeparator.front();
        text += print[i];
    }
    if (point < print.size()) {
        text += decimalSeparator.empty() ? '.' : decimalSeparator.front();
        text.append(print, point + 1);
    }
    return text;
}
