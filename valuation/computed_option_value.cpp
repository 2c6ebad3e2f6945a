/*
 * Rebuilds option values that carry their own formula and check. checkOptionValue splits the text
 * into its five fields, computes the stored value from the new input, tests it and joins the
 * fields again. updateFormulaOptions runs the same path over an item's other options with the
 * input each already has. Formula and check need the sheet's symbol table; without one, the input
 * itself is stored untested.
 */
#include "valuation/computed_option_value.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "core/whole_word.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "valuation/item_checks.h"
#include "valuation/item_references.h"

#include <array>
#include <new>

namespace {

constexpr std::size_t kMaxOptionValueText = 511;
constexpr std::size_t kMaxStoredValue = 63;

// input, stored value, formula, check, message
using ComputedParts = std::array<std::string, 5>;

ComputedParts splitComputed(std::string_view text) {
    text = text.substr(0, kMaxOptionValueText);
    if (text.starts_with("??"))
        text.remove_prefix(2);
    ComputedParts parts;
    for (std::size_t i = 0; i < parts.size() - 1; ++i) {
        const std::size_t end = text.find(';');
        if (end == std::string_view::npos) {
            parts[i] = std::string(text);
            return parts;
        }
        parts[i] = std::string(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    parts.back() = std::string(text);
    return parts;
}

// The expression evaluated for the item in the sheet's table, the item also
// the second context when asked; false after the expression error.
bool evaluateFor(CharacterSheet& sheet, ItemRecord* item, std::string text, bool itemAsSecond,
                 ExprValue& result) {
    if (!expandItemReferences(item, text, itemAsSecond ? item : nullptr) ||
        evaluateForItem(sheet.symbols.get(), item, itemAsSecond ? item : nullptr, text, result) <
            0) {
        showExprError(text.c_str());
        return false;
    }
    return true;
}

// A string fails when empty or when it begins with '0', so "0.5" as a string fails too. A real
// number loses its fraction first: 0.5 fails, 1.5 holds.
bool checkHolds(const ExprValue& result) {
    if (result.isString())
        return !result.string().empty() && result.string()[0] != '0';
    ExprValue number = result;
    if (number.isReal())
        return static_cast<int64_t>(number.real()) != 0;
    forceInteger(number);
    return number.isInteger() && number.integer() != 0;
}

// Whether a value that fails its check is kept after all.
bool keepFailedValue(ItemRecord* item, const void* owner, const std::string& message) {
    if (preferences().noBadValueDlg) {
        beepWarning();
        return false;
    }
    const std::string text = message.empty() ? "Value not allowed." : message;
    if (item == nullptr)
        return runMessageDialog(owner, text, "Bad Value", kMessageOkCancel | kMessageExclamation) ==
               kAnswerOk;
    const std::string caption = "Bad Value: " + textOrEmpty(item->name);
    if (disallowsCheckViolation(*item)) {
        runMessageDialog(owner, text, caption, kMessageOk | kMessageExclamation);
        return false;
    }
    return runMessageDialog(owner, text, caption, kMessageOkCancel | kMessageExclamation) ==
           kAnswerOk;
}

// Whether the text names the option between backquotes; names compare
// without case, as the reference itself is resolved.
bool namesOption(std::string_view text, std::string_view name) {
    // Each backquote is tried as an opening one. The size test comes before the closing character
    // is read, because the name may reach past the end of the text.
    for (std::size_t at = text.find('`'); at != std::string_view::npos;
         at = text.find('`', at + 1)) {
        const std::size_t end = at + 1 + name.size();
        if (end < text.size() && text[end] == '`' &&
            equalTextNoCase(text.substr(at + 1, name.size()), name))
            return true;
    }
    return false;
}

} // namespace

int checkOptionValue(CharacterSheet* sheet, ItemRecord* item, const void* owner,
                     std::string_view currentText, std::string_view newInput,
                     std::string& valueText, std::string* storedValue) {
    ComputedParts parts = splitComputed(currentText);
    const std::string input(newInput);
    const bool haveTable = sheet != nullptr && sheet->symbols != nullptr;
    std::string stored = input;
    if (!parts[2].empty() && haveTable) {
        std::string formula = parts[2];
        // The input goes in as text, without brackets: "1+2" turns "x*2" into "1+2*2".
        replaceWholeWord(formula, "x", input);
        ExprValue result;
        if (!evaluateFor(*sheet, item, formula, false, result))
            return 0;
        formatValueToString(result, stored);
    }
    // Cut before the check runs, so that the check sees the value that will be stored.
    stored.resize(std::min(stored.size(), kMaxStoredValue));
    if (!parts[3].empty() && preferences().checkReq && haveTable) {
        std::string check = parts[3];
        replaceWholeWord(check, "x", input);
        replaceWholeWord(check, "c", stored);
        ExprValue result;
        if (!evaluateFor(*sheet, item, check, true, result))
            return 0;
        if (!checkHolds(result) && !keepFailedValue(item, owner, parts[4]))
            return 0;
    }
    parts[0] = input;
    parts[1] = stored;
    valueText = "??" + parts[0] + ";" + parts[1] + ";" + parts[2] + ";" + parts[3] + ";" + parts[4];
    // The cut falls on the end of the text, so an overlong value loses its message first.
    valueText.resize(std::min(valueText.size(), kMaxOptionValueText));
    if (storedValue != nullptr)
        *storedValue = stored;
    return 1;
}

// Only options naming the changed one are recomputed; those that name an option recomputed here
// are not visited on its account.
int updateFormulaOptions(CharacterSheet* sheet, ItemRecord& item, const OptionRecord& changed) {
    try {
        const std::string& name = textOrEmpty(changed.name);
        for (OptionRecord* option = item.extras().options.get(); option;
             option = option->next.get()) {
            const std::string& text = textOrEmpty(option->value);
            if (option == &changed || !text.starts_with("??") || !namesOption(text, name))
                continue;
            const std::string input = splitComputed(text)[0];
            std::string rebuilt;
            // The text is rebuilt aside and moved in only when accepted, which is how a refusal
            // leaves the option as it was.
            if (checkOptionValue(sheet, &item, nullptr, text, input, rebuilt))
                option->value = std::move(rebuilt);
        }
        return 1;
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return 0;
    }
}
