/*
 * Turns text typed into the designer's dialogs into checked numbers. The whole-number readers
 * share readWholeNumber and add their own limits; decimals go through strtod. Each reader writes
 * its result only on success, so a refused text leaves the caller's value as it was.
 */
#include "printing/designer_values.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

std::string trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

} // namespace

bool readWholeNumber(const std::string& text, int32_t& value) {
    const std::string number = trimmed(text);
    std::size_t at = 0;
    const bool negative = !number.empty() && number[0] == '-';
    if (!number.empty() && (number[0] == '-' || number[0] == '+'))
        at = 1;
    // Blank text or a sign alone leaves no digits to read.
    if (at == number.size())
        return false;
    int32_t read = 0;
    for (; at < number.size(); ++at) {
        const char c = number[at];
        if (c < '0' || c > '9')
            return false;
        read = read * 10 + (c - '0');
        // Checked after every digit, so the product above never exceeds 327679 and cannot
        // overflow. The largest magnitude is 32767 for either sign.
        if (read > std::numeric_limits<int16_t>::max())
            return false;
    }
    value = negative ? -read : read;
    return true;
}

bool readPolygonSides(const std::string& text, int16_t& sides) {
    int32_t read = 0;
    if (!readWholeNumber(text, read) || read < 3 || read > kMaxPolygonSides)
        return false;
    sides = static_cast<int16_t>(read);
    return true;
}

bool readPolygonAngle(const std::string& text, int16_t& angle) {
    int32_t read = 0;
    if (!readWholeNumber(text, read))
        return false;
    // The cast loses nothing, as readWholeNumber keeps within 16 bits.
    angle = static_cast<int16_t>(read);
    return true;
}

bool readCellCount(const std::string& text, int& count) {
    int32_t read = 0;
    if (!readWholeNumber(text, read) || read < 0 || read >= 100)
        return false;
    count = read < 2 ? 0 : read;
    return true;
}

bool readValueInRange(const std::string& text, double minimum, double maximum, double& value) {
    const std::string number = trimmed(text);
    // Keeps out forms strtod would accept: exponents, hexadecimal, "inf" and "nan".
    if (number.empty() || number.find_first_not_of("0123456789+-.") != std::string::npos)
        return false;
    char* end = nullptr;
    const double read = std::strtod(number.c_str(), &end);
    // strtod stops early at texts such as "1.2.3" or "5-", so the end must be reached.
    if (end != number.c_str() + number.size() || !std::isfinite(read) || read < minimum ||
        read > maximum)
        return false;
    value = read;
    return true;
}

int16_t pointsToTwips(double points) {
    // 1.13 points make 22.6 twips, stored as 22. The product must fit 16 bits, which holds up to
    // about 1638 points.
    return static_cast<int16_t>(points * 20.0);
}
