/*
 * Converts between an option's value or check text and the forms its dialogs edit. The first two
 * characters of a value choose its type on reading, and the writer puts the same marker back.
 * Semicolons separate the fields without any escaping, so in a computed value, a toggle or a check
 * only the last field may contain one. The writers build their text aside and store it last, so a
 * refused form leaves the caller's text alone.
 */
#include "valuation/option_value_type_form.h"

#include "core/host.h"
#include "core/whole_word.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/expr_value.h"
#include "sheet/character_sheet.h"

#include <cstdlib>

namespace {

constexpr std::size_t kValueTextLimit = 511;
constexpr std::size_t kMaxChoiceText = 510;
constexpr std::size_t kMaxFormula = 63;
constexpr std::size_t kMaxCheckText = 510;

// Empty parts are kept: "a;;b" gives three parts and an empty text gives one.
std::vector<std::string> splitAtSemicolons(std::string_view text) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t end = text.find(';');
        parts.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return parts;
        text.remove_prefix(end + 1);
    }
}

// The first count parts at ";", the last holding the rest.
std::vector<std::string> splitParts(std::string_view text, std::size_t count) {
    std::vector<std::string> parts;
    while (parts.size() + 1 < count) {
        const std::size_t end = text.find(';');
        if (end == std::string_view::npos)
            break;
        parts.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // The rest goes in whole, further semicolons included, and missing parts are then added as
    // empty ones, so the caller can index up to count - 1 without checking.
    parts.emplace_back(text);
    parts.resize(count);
    return parts;
}

// The stored part of a computed value; false after the expression error.
bool computeStoredValue(const OptionValueTypeForm& form, CharacterSheet* sheet,
                        std::string& stored) {
    stored.clear();
    // With nothing to evaluate, or no symbols to evaluate it with, the stored part stays empty and
    // writing still succeeds.
    if (form.formula.empty() || sheet == nullptr || sheet->symbols == nullptr)
        return true;
    std::string formula = form.formula.substr(0, kMaxFormula);
    // With input 3, "x*2" is evaluated as "3*2"; only this copy changes, so the form keeps its
    // "x".
    replaceWholeWord(formula, "x", form.computedInput);
    ExprValue result;
    if (evaluateForItem(sheet->symbols.get(), nullptr, nullptr, formula, result) < 0) {
        showExprError(formula.c_str());
        return false;
    }
    formatValueToString(result, stored);
    return true;
}

} // namespace

OptionValueTypeForm readOptionValueType(std::string_view text) {
    OptionValueTypeForm form;
    if (text.starts_with("?:")) {
        form.type = OptionValueType::Choice;
        const std::size_t list = text.find(';');
        if (list != std::string_view::npos)
            form.entries = splitAtSemicolons(text.substr(list + 1));
        // Without a semicolon list is npos, and list - 2 is still large enough to take the rest of
        // the text.
        const int chosen = std::atoi(std::string(text.substr(2, list - 2)).c_str());
        // The text counts from 1, the form from 0: "?:2;a;b" selects 1, the out-of-range "?:9;a;b"
        // falls back to 0, and "?:2" without entries gives -1.
        form.selected = chosen >= 1 && chosen <= static_cast<int>(form.entries.size()) ? chosen - 1
                        : form.entries.empty()                                         ? -1
                                                                                       : 0;
    } else if (text.starts_with("??")) {
        form.type = OptionValueType::Computed;
        std::vector<std::string> parts = splitParts(text.substr(2), 5);
        form.computedInput = parts[0];
        // parts[1], the stored result, is left out of the form, since writing computes it again.
        form.formula = parts[2];
        form.check = parts[3];
        form.message = parts[4];
    } else if (text.starts_with("?!")) {
        form.type = OptionValueType::Reference;
        form.referenceText = text.substr(2);
    } else if (text.starts_with("?+")) {
        form.type = OptionValueType::Toggle;
        form.toggleOn = text.size() > 2 && text[2] == '1';
        const std::size_t label = text.find(';');
        if (label != std::string_view::npos)
            form.toggleText = text.substr(label + 1);
    } else {
        form.plainText = text;
    }
    return form;
}

ChoiceEntryParts splitChoiceEntry(std::string_view entry) {
    // "Fire, 3, 4" gives "Fire" and "3, 4"; blanks at the end of either part stay.
    const std::size_t comma = entry.find(',');
    if (comma == std::string_view::npos)
        return {std::string(entry), {}};
    std::string_view value = entry.substr(comma + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    return {std::string(entry.substr(0, comma)), std::string(value)};
}

std::string joinChoiceEntry(std::string_view label, std::string_view value) {
    if (label.empty())
        return std::string(value);
    if (value.empty())
        return std::string(label);
    return std::string(label) + ", " + std::string(value);
}

ChoiceListButtons choiceListButtons(int count, int selected, bool fieldsTyped) {
    ChoiceListButtons buttons;
    buttons.ok = count > 0;
    buttons.remove = count > 0;
    // Nothing selected (-1) turns both moves off; with 3 entries, index 2 can move up but not
    // down.
    buttons.up = count >= 2 && selected > 0;
    buttons.down = count >= 2 && selected >= 0 && selected < count - 1;
    buttons.add = fieldsTyped;
    buttons.change = count > 0 && fieldsTyped;
    return buttons;
}

int writeOptionValueType(const OptionValueTypeForm& form, CharacterSheet* sheet,
                         std::string& valueText) {
    std::string text;
    switch (form.type) {
    case OptionValueType::Plain:
        text = form.plainText;
        break;
    case OptionValueType::Choice:
        text = "?:" + std::to_string(form.selected + 1);
        for (const std::string& entry : form.entries)
            text += ";" + entry;
        // A long list is refused, since the cut below would lose or shorten entries; the longest
        // accepted text has 509 characters.
        if (text.size() >= kMaxChoiceText) {
            showMessage("Option value is too long");
            return 0;
        }
        break;
    case OptionValueType::Reference:
        text = "?!" + form.referenceText;
        break;
    case OptionValueType::Toggle:
        text = std::string(form.toggleOn ? "?+1;" : "?+0;") + form.toggleText;
        break;
    case OptionValueType::Computed: {
        std::string stored;
        if (!computeStoredValue(form, sheet, stored))
            return 0;
        // The formula gets the same cut as the evaluated copy, so the stored result belongs to the
        // formula written beside it.
        text = "??" + form.computedInput + ";" + stored + ";" +
               form.formula.substr(0, kMaxFormula) + ";" + form.check + ";" + form.message;
        break;
    }
    }
    // Plain, reference, toggle and computed texts that are too long lose their end here without a
    // message.
    text.resize(std::min(text.size(), kValueTextLimit));
    valueText = std::move(text);
    return 1;
}

OptionCheckForm readOptionCheck(std::string_view check) {
    OptionCheckForm form;
    const std::size_t end = check.find(';');
    std::string_view expression = check.substr(0, end);
    if (end != std::string_view::npos)
        form.message = check.substr(end + 1);
    // The mark is looked for at the start of the expression: "?!ST>10;Too weak" gives a reference
    // check with "ST>10" and "Too weak".
    if (expression.starts_with("?!")) {
        form.referenceItem = true;
        expression.remove_prefix(2);
    }
    form.expression = expression;
    return form;
}

int writeOptionCheck(const OptionCheckForm& form, std::string& check) {
    std::string text = (form.referenceItem ? "?!" : "") + form.expression;
    // The two may total 509 characters; the semicolon added below is not in the sum, so the
    // finished text can reach 510.
    if (text.size() + form.message.size() >= kMaxCheckText) {
        showMessage("Check expression and message are too long");
        return 0;
    }
    if (!form.message.empty())
        text += ";" + form.message;
    check = std::move(text);
    return 1;
}
