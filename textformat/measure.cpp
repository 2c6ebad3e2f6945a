#include "textformat/measure.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

bool isNumberCharacter(char c) {
    return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

// Stored lengths are 16-bit: a wild value is clamped rather than wrapped.
int16_t clampTwips(double value) {
    if (!(value > -32768.0))
        return -32768;
    if (value > 32767.0)
        return 32767;
    return static_cast<int16_t>(value);
}

// Half away from zero, so that "-1in" is exactly the negative of "1in".
int16_t roundTwips(double value) {
    return clampTwips(value < 0 ? value - 0.5 : value + 0.5);
}

// Past a unit of one letter, or of two when the second follows ("in", "cm").
const char* pastUnit(const char* text, char second) {
    return std::tolower(static_cast<unsigned char>(text[1])) == second ? text + 2 : text + 1;
}

} // namespace

const char* parseMeasure(const char* text, int16_t& value) {
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '\0')
        return nullptr;
    std::string number;
    while (isNumberCharacter(*text) && number.size() < 64)
        number += *text++;
    while (isNumberCharacter(*text))
        ++text;
    const double amount = number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
    const char unit = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
    switch (unit) {
    case '"':
        value = roundTwips(amount * 1440);
        return text + 1;
    case 'i':
        value = roundTwips(amount * 1440);
        return pastUnit(text, 'n');
    case 'c':
        value = roundTwips(amount * 1440 / 2.54);
        return pastUnit(text, 'm');
    case 'p':
        value = roundTwips(amount * 20);
        return pastUnit(text, 't');
    case 'l':
        value = clampTwips(-amount);
        return pastUnit(text, 'n');
    default:
        value = clampTwips(amount);
        return text;
    }
}
