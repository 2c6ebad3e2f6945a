/*
 * Converts, tests, compares and formats the values that formulas compute, and manages the text
 * blocks that copied values share. The coercions replace a value in place, building the new one
 * before the old text is let go. Truth tests and integer coercion read a text through the same
 * helper and so agree on it, while mixed comparisons and coercion to a real read texts by rules of
 * their own. A text block starts with a count of one, is copied before a change while shared, and
 * is deleted once the header's inline code brings the count to zero.
 */
#include "expr/expr_value.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/text_compare.h"
#include "core/text_trim.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSign(char c) {
    return c == '-' || c == '+';
}

// A NaN on either side fails both tests and comes out as 1.
int sign(double a, double b) {
    if (a < b)
        return -1;
    return a == b ? 0 : 1;
}

// A text that begins with a digit or sign reads as its leading integer (a
// lone sign as 0); any other text is 1 when not empty. Out-of-range numbers
// saturate rather than wrap.
int32_t textToInteger(const std::string& text) {
    if (text.empty())
        return 0;
    if (!isDigit(text[0]) && !isSign(text[0]))
        return 1;
    bool negative = text[0] == '-';
    std::size_t i = isSign(text[0]) ? 1 : 0;
    // The magnitude stops at 2147483648, one above the largest integer. A long row of digits then
    // cannot overflow the 64-bit product, and the smallest integer stays reachable: "-99999999999"
    // gives -2147483648 and "99999999999" gives 2147483647.
    int64_t magnitude = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        magnitude = std::min<int64_t>(magnitude * 10 + (text[i] - '0'), int64_t{kIntMax} + 1);
    return static_cast<int32_t>(
        std::clamp<int64_t>(negative ? -magnitude : magnitude, kIntMin, kIntMax));
}

int32_t realToInteger(double real) {
    if (std::isnan(real))
        return 0;
    // The range tests must come before the cast, which is undefined for a double that does not
    // fit. Within the range the cast drops the fraction, so -2.9 becomes -2.
    if (real > 2147483647.0)
        return kIntMax;
    if (real < -2147483648.0)
        return kIntMin;
    return static_cast<int32_t>(real);
}

// The leading number of a text as the C library reads it: blanks, sign,
// digits with an optional point, an optional exponent; 0.0 when the text does
// not begin with a number. The accepted run is cut out first so that hex,
// "inf" and "nan" spellings are not taken for numbers.
double leadingReal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    std::size_t start = i;
    if (i < text.size() && isSign(text[i]))
        ++i;
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    // A sign or point without digits is no number: "-" and "." give 0.0.
    if (digits == 0)
        return 0.0;
    // The exponent counts only when a digit follows it: "2e3x" is cut to "2e3" and reads 2000,
    // while "2e+" is cut to "2".
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < text.size() && isSign(text[e]))
            ++e;
        if (e < text.size() && isDigit(text[e])) {
            while (e < text.size() && isDigit(text[e]))
                ++e;
            i = e;
        }
    }
    return std::strtod(text.substr(start, i - start).c_str(), nullptr);
}

bool isNumberKind(ExprKind kind) {
    return kind == kExprInteger || kind == kExprReal || kind == kExprString;
}

// The caller must have ruled out array and local references, as compareValues does, because
// string() aborts on them.
double numberForComparison(const ExprValue& value) {
    switch (value.kind()) {
    case kExprInteger:
        return value.integer();
    case kExprReal:
        return value.real();
    default:
        return leadingReal(value.string());
    }
}

} // namespace

void freeValue(ExprValue& value) {
    if (value.isString())
        value = ExprValue();
}

void forceInteger(ExprValue& value) {
    switch (value.kind()) {
    case kExprInteger:
        return;
    case kExprReal:
        value = ExprValue(realToInteger(value.real()));
        return;
    case kExprString:
        value = ExprValue(textToInteger(value.string()));
        return;
    default:
        value = ExprValue();
        return;
    }
}

void forceDouble(ExprValue& value) {
    switch (value.kind()) {
    case kExprInteger:
        value = ExprValue(static_cast<double>(value.integer()));
        return;
    case kExprReal:
        return;
    case kExprString: {
        const std::string& text = value.string();
        double real = 0.0;
        // An empty text gives 0.0 and one like "abc" gives 1.0, in step with forceInteger. A
        // leading point or fraction character counts as the start of a number here, though: ".5"
        // goes to parseNumber, whereas forceInteger turns it into 1.
        if (!text.empty())
            real = isNumberChar(text[0]) || isSign(text[0]) ? parseNumber(text.c_str()) : 1.0;
        // The reference text points into the block that this assignment may free, so it must not
        // be read afterwards.
        value = ExprValue(real);
        return;
    }
    default:
        value = ExprValue(0.0);
        return;
    }
}

// The new text is complete before it is assigned, so running out of memory returns false with the
// value as it was, and without a message.
bool forceString(ExprValue& value) {
    try {
        switch (value.kind()) {
        case kExprInteger:
            value = ExprValue(std::to_string(value.integer()));
            return true;
        case kExprReal:
            value = ExprValue(formatNumber(value.real()));
            return true;
        case kExprString:
            return true;
        default:
            showMessage("Error in forceString");
            return false;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool isTrue(const ExprValue& value) {
    switch (value.kind()) {
    case kExprInteger:
        return value.integer() != 0;
    case kExprReal:
        return value.real() != 0.0;
    case kExprString:
        // Only the leading integer counts: "", "0" and "0.5" are false, "12" and "abc" are true.
        return textToInteger(value.string()) != 0;
    default:
        return false;
    }
}

// Values of one kind are compared without conversion, texts without regard to case. Different
// kinds are compared as numbers: integer 2 against the text "10" gives -1. A reference against a
// number or text gives 1 whichever side it is on, so such results define no order.
int compareValues(const ExprValue& a, const ExprValue& b) {
    if (a.kind() == b.kind()) {
        switch (a.kind()) {
        case kExprInteger:
            return sign(a.integer(), b.integer());
        case kExprReal:
            return sign(a.real(), b.real());
        case kExprString:
            return compareTextNoCase(a.string(), b.string());
        default:
            // Two arrays never compare equal, not even an array with itself.
            return 1;
        }
    }
    if (!isNumberKind(a.kind()) || !isNumberKind(b.kind()))
        return 1;
    return sign(numberForComparison(a), numberForComparison(b));
}

bool isNumberChar(char c) {
    return isDigit(c) || c == '.' || isFractionChar(c);
}

// Only the characters are checked, not the shape of the number: "1.2.3" passes, "1-2" does not.
bool isNumericString(const char* text) {
    if (text == nullptr || *text == '\0')
        return false;
    if (!isNumberChar(*text) && !isSign(*text))
        return false;
    for (++text; *text != '\0'; ++text)
        if (!isNumberChar(*text))
            return false;
    return true;
}

void formatValue(const ExprValue& value, char* buffer, std::size_t size) {
    if (size == 0)
        return;
    std::string text;
    formatValueToString(value, text);
    // One byte is kept for the terminator: with size 4, "12345" is stored as "123".
    std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void formatValueToString(const ExprValue& value, std::string& text) {
    switch (value.kind()) {
    case kExprInteger:
        text = std::to_string(value.integer());
        return;
    case kExprReal:
        text = formatNumber(value.real());
        return;
    case kExprString:
        text = value.string();
        return;
    default:
        // Array and local references give an empty text without a message, unlike in forceString.
        text.clear();
        return;
    }
}

// Stricter than compareValues on numbers and texts: integer 1 differs from real 1.0, and the case
// of letters counts. An array reference, on the other hand, equals another to the same symbol.
bool ExprValue::operator==(const ExprValue& other) const {
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case kExprInteger:
        return payload_.integer == other.payload_.integer;
    case kExprReal:
        return payload_.real == other.payload_.real;
    case kExprString:
        // Values that share a block are equal without a look at the characters.
        return payload_.text == other.payload_.text || string() == other.string();
    case kExprArray:
        return payload_.array == other.payload_.array;
    case kExprLocal:
        return payload_.local == other.payload_.local;
    }
    return false;
}

ExprValue::SharedText* ExprValue::makeText(std::string text) {
    // The block leaves here with a count of 1 and belongs to the value that stores the pointer;
    // freeText takes it back.
    return std::make_unique<SharedText>(SharedText{std::move(text)}).release();
}

void ExprValue::freeText(SharedText* text) noexcept {
    std::unique_ptr<SharedText> last(text);
}

void ExprValue::unshareText() {
    // The copy is made first, so a bad_alloc leaves the count and pointer untouched. The caller
    // has seen a count above 1, so the decrement cannot reach zero.
    SharedText* own = makeText(payload_.text->text);
    --payload_.text->references;
    payload_.text = own;
}
