/*
 * Turns an expression value into a double or a 32-bit integer, choosing the conversion by the
 * value's kind; kinds without a number give 0.
 */
#include "expr/value_numbers.h"

#include "core/number_text.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>

double valueAsDouble(const ExprValue& value) {
    switch (value.kind()) {
    case kExprInteger:
        return value.integer();
    case kExprReal:
        return value.real();
    case kExprString:
        return parseNumber(value.string().c_str());
    default:
        return 0.0;
    }
}

int32_t valueAsInt(const ExprValue& value) {
    switch (value.kind()) {
    case kExprInteger:
        return value.integer();
    case kExprReal: {
        double real = std::trunc(value.real());
        // NaN passes neither range test below, and casting it or a real out of range to int32_t is
        // undefined. 3e9 therefore gives INT32_MAX.
        if (std::isnan(real))
            return 0;
        if (real >= static_cast<double>(INT32_MAX))
            return INT32_MAX;
        if (real <= static_cast<double>(INT32_MIN))
            return INT32_MIN;
        return static_cast<int32_t>(real);
    }
    case kExprString: {
        const std::string& text = value.string();
        char first = text.empty() ? '\0' : text.front();
        // Text without a leading digit or sign counts as a truth: "abc" gives 1, "" gives 0. The
        // cast is needed because isdigit must not get a negative char.
        if (!std::isdigit(static_cast<unsigned char>(first)) && first != '-' && first != '+')
            return text.empty() ? 0 : 1;
        int number = 0;
        parseInteger(text.c_str(), number);
        return number;
    }
    default:
        return 0;
    }
}
