/*
 * Turns typed input into one value text in three steps: splitNumbers picks out the number runs,
 * evaluateText gives each its value, and buildInputExpression puts those into the item's input
 * formula, whose result is evaluated in turn. Each step shows its own message when it fails, and
 * the output argument is written only on success, so a caller's text survives a refusal.
 */
#include "dialogs/edit_var_input.h"

#include "core/host.h"
#include "dialogs/value_messages.h"
#include "expr/expr_eval.h"
#include "sheet/character_sheet.h"

#include <optional>
#include <vector>

namespace {

constexpr std::size_t kMaxNumbers = 10;
constexpr std::size_t kMaxNumberLength = 16;
// The built expression stays below this many characters.
constexpr std::size_t kMaxExpressionLength = 511;

int inputError(const char* text) {
    showMessageCaption(nullptr, "Error", kMessageExclamation, "%s", text);
    return 0;
}

// The runs of number characters; none after reporting too many or too long.
std::optional<std::vector<std::string>> splitNumbers(const std::string& input) {
    std::vector<std::string> numbers;
    std::size_t position = 0;
    for (;;) {
        while (position < input.size() && !isNumericChar(input[position]))
            ++position;
        if (position == input.size())
            return numbers;
        // Tested only when another run begins: ten numbers followed by other text pass, an
        // eleventh is refused.
        if (numbers.size() == kMaxNumbers) {
            inputError("Too many values in dialog item formula");
            return std::nullopt;
        }
        const std::size_t start = position;
        while (position < input.size() && isNumericChar(input[position]))
            ++position;
        if (position - start > kMaxNumberLength) {
            inputError("Value too long");
            return std::nullopt;
        }
        numbers.push_back(input.substr(start, position - start));
    }
}

// The expression's value as text; none after the "cannot be interpreted"
// message.
std::optional<std::string> evaluateText(CharacterSheet& sheet, const std::string& expression) {
    ExprValue value;
    if (parseExp(sheet.symbols.get(), expression, value) < 0) {
        showUninterpretableValue(expression);
        return std::nullopt;
    }
    std::string text;
    formatValueToString(value, text);
    return text;
}

bool appendWithin(std::string& expression, std::string_view text) {
    // Lengths up to 510 pass: 500 characters plus 10 fit, 500 plus 11 do not.
    if (expression.size() + text.size() >= kMaxExpressionLength) {
        inputError("String length exceeded in extracted value.");
        return false;
    }
    expression += text;
    return true;
}

// Copies the formula piece by piece; "$1*12+$2" with the values 5 and 10 becomes "5*12+10". The
// pieces are views into the formula and the values, so neither may change while the loop runs.
std::optional<std::string> buildInputExpression(const std::string& formula,
                                                const std::vector<std::string>& values) {
    std::string expression;
    for (std::size_t i = 0; i < formula.size(); ++i) {
        std::string_view piece(&formula[i], 1);
        if (formula[i] == '\\') {
            // Steps past the backslash, so "\$" puts a plain dollar sign into the expression.
            if (++i == formula.size()) {
                inputError("Missing escaped character");
                return std::nullopt;
            }
            piece = std::string_view(&formula[i], 1);
        } else if (formula[i] == '$') {
            // At the end of the formula substr gives an empty string, so a last "$" is reported
            // and nothing beyond the text is read.
            const std::string next = formula.substr(i + 1, 1);
            if (next.empty() || next[0] < '0' || next[0] > '9') {
                showMessageCaption(nullptr, "Error", kMessageExclamation,
                                   "Bad argument number: $%s.", next.c_str());
                return std::nullopt;
            }
            ++i;
            // One digit only: "$12" is the first value followed by a 2.
            const std::size_t number = static_cast<std::size_t>(next[0] - '0');
            // Testing for 1 first keeps number - 1 from wrapping round for "$0".
            piece = number >= 1 && number <= values.size() ? std::string_view(values[number - 1])
                                                           : std::string_view("0");
        }
        if (!appendWithin(expression, piece))
            return std::nullopt;
    }
    return expression;
}

} // namespace

int interpretEditVarInput(CharacterSheet& sheet, DialogItem& item, const std::string& input,
                          std::string& value) {
    if (!hasText(item.displayFormat)) {
        value = input;
        return 1;
    }
    const std::optional<std::vector<std::string>> numbers = splitNumbers(input);
    if (!numbers)
        return 0;
    // The input formula is not used in this case.
    if (numbers->empty()) {
        value = "0";
        return 1;
    }
    std::vector<std::string> values;
    for (const std::string& number : *numbers) {
        std::optional<std::string> text = evaluateText(sheet, number);
        if (!text)
            return 0;
        values.push_back(std::move(*text));
    }
    // All the numbers have been evaluated by now, so a bad second one refuses the input even
    // though only the first is used.
    if (!hasText(item.inputFormula)) {
        value = values.front();
        return 1;
    }
    const std::optional<std::string> expression = buildInputExpression(*item.inputFormula, values);
    if (!expression)
        return 0;
    std::optional<std::string> result = evaluateText(sheet, *expression);
    if (!result)
        return 0;
    value = std::move(*result);
    return 1;
}
