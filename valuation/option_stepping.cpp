/*
 * Finds the part of a value text that can be stepped, changes it and rebuilds the text around it.
 * The leading marker decides the path: references come back as they were, toggles flip, and other
 * forms go on to their first number. That number wraps within a choice list, goes to
 * checkOptionValue for a computed value, or takes a step sized by kind. Choice and computed values
 * use optionEditContext, so it must be set before the call.
 */
#include "valuation/option_stepping.h"

#include "core/host.h"
#include "core/number_text.h"
#include "sheet/option_record.h"
#include "valuation/computed_option_value.h"
#include "valuation/cost_modifiers.h"
#include "valuation/option_edit_buffer.h"
#include "valuation/option_edit_context.h"
#include "valuation/option_values.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr std::size_t kMaxNumberText = 32;

bool startsNumber(std::string_view text, std::size_t at) {
    const char c = text[at];
    if (isDecimalDigit(c) || isFractionChar(c))
        return true;
    return c == '-' && at + 1 < text.size() &&
           (isDecimalDigit(text[at + 1]) || isFractionChar(text[at + 1]));
}

// The slash belongs to a number only for fractions: "1/2" is one number there, while for other
// kinds the number ends after the 1.
bool continuesNumber(char c, int kind) {
    return isDecimalDigit(c) || isFractionChar(c) || c == '.' || (c == '/' && kind == kOptionFrac);
}

// Where the first number starts and how long it is; npos when there is none.
std::size_t findFirstNumber(std::string_view text, int kind, std::size_t& length) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!startsNumber(text, at))
            continue;
        std::size_t end = at + (text[at] == '-' ? 1 : 0);
        while (end < text.size() && end - at < kMaxNumberText && continuesNumber(text[end], kind))
            ++end;
        length = end - at;
        return at;
    }
    return std::string_view::npos;
}

int choiceCount(int kind, const char* itemRef, std::string_view text) {
    int count = 0;
    if (!text.starts_with("?:") || !resolveOptionValue(optionEditContext().item, kind, itemRef,
                                                       text, nullptr, nullptr, nullptr, &count))
        return 0;
    return count;
}

// Wraps to the other end, not by remainder: with 3 choices, 4 gives 1 and 0 gives 3, and so would
// 6 and -2.
int wrapChoice(int index, int count) {
    if (index > count)
        return 1;
    if (index < 1)
        return count;
    return index;
}

double steppedNumber(double number, int kind, int step) {
    if (kind != kOptionFrac)
        return number + step;
    // A single step moves a fraction by a quarter, 0.5 to 0.75; a larger step moves it by one
    // whole, whatever its size.
    if (step == 1 || step == -1)
        return number + 0.25 * step;
    return number + (step > 0 ? 1 : -1);
}

} // namespace

void stepOptionValue(const void* owner, int kind, const char* itemRef, int step,
                     std::string_view text, std::string& out) {
    out.assign(text);
    if (text.starts_with("?!"))
        return;
    if (text.starts_with("?+")) {
        // Either direction flips the state, and a marker with no state character stays as it is.
        if (out.size() > 2)
            out[2] = out[2] == '0' ? '1' : '0';
        return;
    }
    const int count = choiceCount(kind, itemRef, text);
    std::size_t length = 0;
    const std::size_t at = findFirstNumber(text, kind, length);
    if (at == std::string_view::npos) {
        runMessageDialog(owner,
                         "The value is empty or contains no number, so you cannot increment or "
                         "decrement it.",
                         "Cannot Increment Value", kMessageOk | kMessageExclamation);
        return;
    }
    const std::string numberText(text.substr(at, length));
    double number = 0;
    int sign = 0;
    double whole = 0, numerator = 0, denominator = 0;
    if (!parseModifierValue(numberText.c_str(), &number, sign, whole, numerator, denominator)) {
        showMessage("Can't change value: %s", numberText.c_str());
        return;
    }
    const char before = at > 0 ? text[at - 1] : '\0';
    const long wholePart = static_cast<long>(number);
    // The input loses its decimals before the step, so 2.7 stepped up becomes 3. If the check
    // fails, out keeps the copy made at the top.
    if (text.starts_with("??")) {
        char input[24];
        std::snprintf(input, sizeof input, "%ld", wholePart + step);
        const OptionEditContext& context = optionEditContext();
        std::string rebuilt;
        if (checkOptionValue(context.sheet, context.item, owner, text, input, rebuilt))
            out = std::move(rebuilt);
        return;
    }
    // A plus before the number is dropped here and put back below only for a result of zero or
    // more: for a percentage, "+10%" stepped up gives "+11%" and "+0%" stepped down gives "-1%".
    std::string result(text.substr(0, before == '+' ? at - 1 : at));
    if (count > 0) {
        result += formatNumber(wrapChoice(static_cast<int>(wholePart) + step, count));
    } else {
        const double stepped = steppedNumber(number, kind, step);
        if (stepped >= 0 && (before == '+' || kind == kOptionFrac || kind == kOptionAdd))
            result += '+';
        result += formatNumber(stepped);
    }
    result += text.substr(at + length);
    out = result.substr(0, kEditValueSize - 1);
}
