/*
 * Builds a text by walking a format once and replacing each conversion with the next unused value.
 * readConversion takes a conversion apart, builtinFormat decides whether it consumes a value, and
 * one of three writers appends the outcome to the same output string. Malformed or surplus
 * conversions do not fail the call: they write their own character or nothing.
 */
#include "expr/builtins_format.h"

#include "core/grouped_number.h"
#include "core/number_separators.h"
#include "expr/expr_errors.h"
#include "expr/value_numbers.h"

#include <cstdint>
#include <string>

namespace {

// A width from the format text beyond this counts as this: a formula may not
// ask for a padding or a number of decimals that fills the memory.
constexpr int kMaxFormatWidth = 255;

// A width of 0 is a real request, so "none" needs the separate value -1. The writers read the
// width in two ways: as a number of decimals for "d", "s" and "n", as the least number of digits
// for the bases.
struct Conversion {
    char flag = '\0'; // '+', '-' or none
    int width = -1;   // none: -1
    char kind = '\0';
};

bool isNumber(const ExprValue& value) {
    return value.isInteger() || value.isReal();
}

// "%d" and "%s": texts as they are, numbers with the width as decimals.
void writeDecimal(std::string& out, const Conversion& conversion, const ExprValue& value) {
    if (value.isString()) {
        out += value.string();
        return;
    }
    if (isNumber(value) && conversion.width >= 0) {
        // The point and the empty group separator are fixed here, so this output does not follow
        // the separator settings that writeGrouped uses.
        out += formatGroupedNumber(valueAsDouble(value), conversion.width, conversion.flag != '\0',
                                   ".", "");
        return;
    }
    std::string text;
    formatValueToString(value, text);
    // Either flag puts "+" before a positive number, while zero gets the flag's own character, so
    // "%-d" writes integer 0 as "-0". A negative number already has its minus in the text.
    if (conversion.flag != '\0' && isNumber(value)) {
        double number = valueAsDouble(value);
        if (number > 0)
            out += '+';
        else if (number == 0)
            out += conversion.flag;
    }
    out += text;
}

void writeGrouped(std::string& out, const Conversion& conversion, const ExprValue& value) {
    if (value.isString()) {
        out += value.string();
        return;
    }
    // Unlike writeDecimal, this passes the width on even when it is -1.
    out += formatGroupedNumber(valueAsDouble(value), conversion.width, conversion.flag != '\0',
                               decimalSeparator(), thousandsSeparator());
}

// The 32-bit pattern unsigned, padded on the left with "0" to the width.
void writeInBase(std::string& out, const Conversion& conversion, const ExprValue& value) {
    unsigned base = conversion.kind == 'o' ? 8 : conversion.kind == 'b' ? 2 : 16;
    const char* digits = conversion.kind == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // Going through uint32_t gives negative numbers their two's complement digits: -1 with "%x"
    // becomes "ffffffff".
    auto number = static_cast<uint32_t>(valueAsInt(value));
    std::string reversed;
    // The digits come out lowest first and are appended in reverse below. The test stands at the
    // end so that 0 still yields one digit.
    do {
        reversed += digits[number % base];
        number /= base;
    } while (number != 0);
    // The width only pads and never cuts: 255 gives "00ff" with "%4x" and "ff" with "%1x".
    if (conversion.width > static_cast<int>(reversed.size()))
        out.append(static_cast<std::size_t>(conversion.width) - reversed.size(), '0');
    out.append(reversed.rbegin(), reversed.rend());
}

bool takesValue(char kind) {
    switch (kind) {
    case 'd':
    case 's':
    case 'n':
    case 'x':
    case 'X':
    case 'o':
    case 'b':
        return true;
    default:
        return false;
    }
}

// Reads flag, width and conversion character after a "%"; position is left
// after them.
Conversion readConversion(const std::string& format, std::size_t& position) {
    Conversion conversion;
    if (position < format.size() && (format[position] == '+' || format[position] == '-'))
        conversion.flag = format[position++];
    while (position < format.size() && format[position] >= '0' && format[position] <= '9') {
        int digit = format[position++] - '0';
        conversion.width = conversion.width < 0 ? digit : conversion.width * 10 + digit;
        // Capping after each digit also keeps the int from overflowing: the largest value before
        // the cap is 255 * 10 + 9.
        if (conversion.width > kMaxFormatWidth)
            conversion.width = kMaxFormatWidth;
    }
    // If the text ends before a conversion character, kind stays '\0' and the caller writes
    // nothing.
    if (position < format.size())
        conversion.kind = format[position++];
    return conversion;
}

int builtinFormat(BuiltinCall& call) {
    if (call.argumentCount < 1 || !call.arguments[0].isString())
        return kErrBadFormat;
    const std::string& format = call.arguments[0].string();
    int nextValue = 1;
    std::string out;
    for (std::size_t position = 0; position < format.size();) {
        char c = format[position++];
        // A "%" that is the last character has nothing to introduce, so it is copied like any
        // other.
        if (c != '%' || position == format.size()) {
            out += c;
            continue;
        }
        Conversion conversion = readConversion(format, position);
        if (conversion.kind == '\0')
            continue;
        // An unknown character stands for itself, which makes "%%" write "%". The same happens
        // once the values have run out: a "%d" too many writes "d".
        if (!takesValue(conversion.kind) || nextValue >= call.argumentCount) {
            out += conversion.kind;
            continue;
        }
        // Only here does a value count as used, so "%%" between two conversions does not shift the
        // values. Values left over at the end are ignored.
        const ExprValue& value = call.arguments[nextValue++];
        switch (conversion.kind) {
        case 'd':
        case 's':
            writeDecimal(out, conversion, value);
            break;
        case 'n':
            writeGrouped(out, conversion, value);
            break;
        // The kinds left of those takesValue accepts are "x", "X", "o" and "b".
        default:
            writeInBase(out, conversion, value);
            break;
        }
    }
    call.result = ExprValue(std::move(out));
    return kExprOk;
}

} // namespace

void addFormatBuiltin(BuiltinFunctionTable& table) {
    table[11] = builtinFormat;
}
