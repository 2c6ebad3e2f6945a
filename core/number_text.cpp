#include "core/number_text.h"

#include "core/host.h"
#include "core/text_trim.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool useFractionsSetting = false;

// Anything closer than this to a quarter step counts as one: reals that went
// through a little arithmetic still show as the fraction the user typed.
constexpr double kFractionTolerance = 1e-13;

// printf's "%*.*f", or "%-*.*f" when left-aligned.
std::string fixedText(double value, int width, int precision, bool leftAligned = false) {
    char small[64];
    int length = std::snprintf(small, sizeof small, leftAligned ? "%-*.*f" : "%*.*f", width,
                               precision, value);
    if (length < 0)
        return {};
    if (static_cast<std::size_t>(length) < sizeof small)
        return std::string(small, length);
    std::string text(length, '\0');
    std::snprintf(text.data(), text.size() + 1, leftAligned ? "%-*.*f" : "%*.*f", width, precision,
                  value);
    return text;
}

// printf's "%.0f" of a whole number: scripts turn their counters into text
// on every pass, and below 2^53 the digits are those of the integer.
std::string wholeNumberText(double value) {
    constexpr double kExactIntegers = 9007199254740992.0; // 2^53
    if (std::fabs(value) >= kExactIntegers)
        return fixedText(value, 1, 0, true);
    char digits[24];
    const auto written =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(value));
    return std::string(digits, written.ptr);
}

// A negative value that rounds to zero would otherwise show as "-0".
std::string withoutNegativeZero(std::string text) {
    if (text == "-0")
        return "0";
    return text;
}

// printf pads these to the field width and writes NaN's sign differently
// from one C library to the next; both builds show the same text.
std::string nonFiniteText(double value) {
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

char fractionCharFor(double fraction) {
    if (std::fabs(fraction - 0.5) <= kFractionTolerance)
        return static_cast<char>(kHalfChar);
    if (std::fabs(fraction - 0.25) <= kFractionTolerance)
        return static_cast<char>(kQuarterChar);
    if (std::fabs(fraction - 0.75) <= kFractionTolerance)
        return static_cast<char>(kThreeQuartersChar);
    return '\0';
}

double fractionValue(char c) {
    switch (static_cast<unsigned char>(c)) {
    case kQuarterChar:
        return 0.25;
    case kHalfChar:
        return 0.5;
    default:
        return 0.75;
    }
}

// Reads "digits[.digits][e[sign]digits]" without regard to the locale, so
// that both builds read the same; no hexadecimal, no "inf" or "nan".
double readUnsignedReal(const char* text, bool allowExponent) {
    const char* end = text;
    while (isDecimalDigit(*end))
        ++end;
    bool anyDigit = end != text;
    if (*end == '.') {
        ++end;
        while (isDecimalDigit(*end)) {
            ++end;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0.0;
    if (allowExponent && (*end == 'e' || *end == 'E')) {
        const char* exponent = end + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (isDecimalDigit(*exponent)) {
            end = exponent;
            while (isDecimalDigit(*end))
                ++end;
        }
    }
    double value = 0.0;
    if (std::from_chars(text, end, value).ec == std::errc::result_out_of_range) {
        // Only the direction is needed here (infinity or zero), which the C
        // conversion gives.
        return std::strtod(std::string(text, end).c_str(), nullptr);
    }
    return value;
}

double readSignedReal(const char* text, bool allowExponent) {
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    double value = readUnsignedReal(text, allowExponent);
    return negative ? -value : value;
}

double parseFractionText(const char* text, const char* fraction) {
    const char* p = text;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    const char* afterSign = p;
    double whole = 0.0;
    for (; p != fraction; ++p) {
        if (isDecimalDigit(*p))
            whole = whole * 10.0 + (*p - '0');
        else if (!isBlank(*p)) {
            showMessage("Poorly formatted floating point value: %s", afterSign);
            return 0.0;
        }
    }
    double value = whole + fractionValue(*fraction);
    return negative ? -value : value;
}

} // namespace

bool isFractionChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u == kQuarterChar || u == kHalfChar || u == kThreeQuartersChar;
}

void setUseFractions(bool on) {
    useFractionsSetting = on;
}

bool useFractions() {
    return useFractionsSetting;
}

std::string formatNumber(double value) {
    if (value == 0.0)
        return "0";
    if (!std::isfinite(value))
        return nonFiniteText(value);
    double integral = 0.0;
    double fraction = std::modf(value, &integral);
    if (useFractionsSetting) {
        if (char c = fractionCharFor(std::fabs(fraction))) {
            std::string text = value < 0 ? "-" : "";
            if (integral != 0.0)
                text += fixedText(std::fabs(integral), 0, 0);
            return text + c;
        }
    }
    if (std::fabs(fraction) >= kFractionTolerance) {
        std::string text = fixedText(value, 9, 7, true);
        while (!text.empty() && (text.back() == '0' || text.back() == ' '))
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return withoutNegativeZero(std::move(text));
    }
    return withoutNegativeZero(wholeNumberText(integral));
}

std::string formatDouble(double value) {
    if (value == 0.0)
        return "0";
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value >= -2147483647.0 && value <= 2147483647.0 && value == std::trunc(value))
        return std::to_string(static_cast<std::int32_t>(value));
    if (std::fabs(value) >= 0.00001) {
        std::string text = fixedText(value, 10, 8);
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        return text;
    }
    return fixedText(value, 18, 16);
}

double parseNumber(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (isFractionChar(*p))
            return parseFractionText(text, p);
    }
    while (isBlank(*text))
        ++text;
    return readSignedReal(text, true);
}

double parseDecimal(const char* text) {
    return readSignedReal(text, false);
}

const char* parseInteger(const char* text, int& value) {
    while (isBlank(*text))
        ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    if (!isDecimalDigit(*text))
        return nullptr;
    // Overflow wraps, as in 32-bit arithmetic.
    std::uint32_t magnitude = 0;
    for (; isDecimalDigit(*text); ++text)
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(*text - '0');
    value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
    return text;
}

const char* parseSignedInteger(const char* text, int& value) {
    return parseInteger(text, value);
}

void toBackslashes(std::string& path) {
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}
