/*
 * Decides whether a value may stand for an item by turning the item's check into an expression and
 * evaluating it, then doing the same for the checks of its own and inherited options. Short names
 * such as x, c, d and o are replaced as text before item references are expanded and the
 * expression is evaluated. checkItemValue gives the verdict and records a failure in the item's
 * flags; checkItemLevelText builds on it for entered text and asks the user about a refusal.
 * Messages the user has accepted are remembered between calls against one item's address.
 */
#include "valuation/item_checks.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/number_text.h"
#include "core/preferences.h"
#include "core/resource_strings.h"
#include "core/string_ids.h"
#include "core/whole_word.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/formula_references.h"
#include "sheet/character_sheet.h"
#include "sheet/item_find.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/item_references.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"
#include "valuation/list_totals.h"
#include "valuation/option_values.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// While this is true, checkItemLevelText accepts a failing text and askUnacceptableValue answers
// OK without a dialog. The checks themselves still run and still mark the item as failing.
bool sheetReadInProgress = false;

namespace {

constexpr const char* kUnacceptableCaption = "Unacceptable Value";

// The refusals the user chose to keep, for the last item asked about only.
// The item is compared by address and never dereferenced.
const ItemRecord* lastAskedItem = nullptr;
std::vector<std::string>& keptMessages() {
    static std::vector<std::string> messages;
    return messages;
}

double itemBonus(const ItemRecord& item) {
    double bonus = 0.0;
    if (item.valueVariable)
        getSymbolBonus(item.valueVariable, bonus);
    return bonus;
}

// Unlike isTrue, a string result passes whatever it holds.
bool checkPassed(const ExprValue& value) {
    if (value.isInteger())
        return value.integer() != 0;
    if (value.isReal())
        return value.real() != 0.0;
    return true;
}

std::string parenthesized(std::string_view text) {
    std::string result = "(";
    result += text;
    result += ')';
    return result;
}

// The cost the active cost formula gives for the value text, as "%f" or "%d"
// writes it. False after the expression-error message for the check built so
// far.
bool costTextForValue(CharacterSheet& sheet, ItemRecord& item, const std::string& formula,
                      std::string_view valueText, const std::string& checkSoFar,
                      std::string& costText) {
    std::string text = formula;
    // The bonus stays 0 for an item without a value variable. The names &x and ~x are replaced
    // ahead of x because both contain the letter that the last replacement looks for. With the
    // value 5 and a bonus of 2, ~x becomes ((5)-2), which is the value without its bonus.
    std::string bonus = formatNumber(itemBonus(item));
    if (item.valueVariable)
        replaceWholeWord(text, "&x", bonus);
    replaceWholeWord(text, "~x", "(" + parenthesized(valueText) + "-" + bonus + ")");
    replaceWholeWord(text, "x", parenthesized(valueText));
    ExprValue cost;
    if (evaluateForItem(sheet.symbols.get(), &item, nullptr, text, cost) < 0) {
        showExprError(checkSoFar.c_str());
        return false;
    }
    if (cost.isReal()) {
        // Large reals run to hundreds of digits in "%f".
        int length = std::snprintf(nullptr, 0, "%f", cost.real());
        // The first call only measures: 2.5 prints as 2.500000, so the length is 8. The second
        // call is given one byte more for the terminating zero, which lands on the string's own
        // terminator.
        costText.assign(static_cast<std::size_t>(std::max(length, 0)), '\0');
        std::snprintf(costText.data(), costText.size() + 1, "%f", cost.real());
    } else {
        forceInteger(cost);
        costText = std::to_string(cost.integer());
    }
    return true;
}

// A tested value: none passes, empty is "0".
std::string testedValue(std::string_view valueText) {
    return valueText.empty() ? std::string("0") : std::string(valueText);
}

// One option check: "[?!]expression;message".
struct OptionCheck {
    bool refersToItem = false;
    std::string expression;
    std::string message;
};

// "?!x>o;Too high" gives refersToItem, the expression "x>o" and the message "Too high". Only the
// first semicolon splits, so the message may contain more of them; without one the whole text is
// the expression and the message stays empty.
OptionCheck splitOptionCheck(const std::string& check) {
    OptionCheck result;
    std::string_view text = check;
    if (text.starts_with("?!")) {
        result.refersToItem = true;
        text.remove_prefix(2);
    }
    std::size_t semicolon = text.find(';');
    result.expression = text.substr(0, semicolon);
    if (semicolon != std::string_view::npos)
        result.message = text.substr(semicolon + 1);
    return result;
}

// 1 passed, 0 failed (message set when wanted), -1 an expression error.
int runOptionCheck(CharacterSheet& sheet, ItemRecord& item, const OptionRecord& option,
                   const std::string& valueText, std::string* message) {
    OptionCheck check = splitOptionCheck(*option.check);
    std::string expression;
    if (!buildCheckExpression(sheet, item, expression, valueText, check.expression))
        return -1;
    std::string optionValue;
    const char* itemRef = option.itemRef ? option.itemRef->c_str() : nullptr;
    if (!resolveOptionValue(&item, option.kind, itemRef, textOrEmpty(option.value), &optionValue,
                            nullptr, nullptr, nullptr)) {
        showMessage("Error getting option value for checkexp");
        return 0;
    }
    // The option's value goes in before the references are expanded, so references inside the
    // value are expanded together with those of the check.
    replaceWholeWord(expression, "o", optionValue);
    ItemRecord* second = nullptr;
    // A second item takes part only when the check starts with "?!" and the option names an item;
    // otherwise second stays null for both the expansion and the evaluation.
    if (check.refersToItem && itemRef)
        second = findItemByVarName(firstItemOfItemList(item), itemRef);
    if (!expandItemReferences(&item, expression, second)) {
        showMessage("Bad check expression in option %s of item %s",
                    textOrEmpty(option.name).c_str(), textOrEmpty(item.name).c_str());
        return 1;
    }
    ExprValue result;
    if (evaluateForItem(sheet.symbols.get(), &item, second, expression, result) < 0) {
        showExprError(option.check->c_str());
        return -1;
    }
    if (checkPassed(result))
        return 1;
    if (message) {
        // The check has been evaluated with the full option value; only the message is shortened
        // to the file name. Putting the value in here, while the failing option is known, leaves
        // the caller a message that no longer depends on the option.
        std::string shown =
            optionEditDlg(option) == 1 ? std::string(fileNamePart(optionValue)) : optionValue;
        *message = check.message;
        replaceWholeWord(*message, "o", shown);
    }
    return 0;
}

// The checks of the item's options, then of the options it inherits from
// each parent that passes them on.
int runOptionChecks(CharacterSheet& sheet, ItemRecord& item, const std::string& valueText,
                    std::string* message) {
    bool inherited = false;
    // The item's own options are checked whatever its flags. Above it the walk ends at the first
    // ancestor without kItemInheritOpts, so a grandparent that has the flag is not reached through
    // a parent that lacks it. Options marked kOptionNoInherit count only on their owner, and the
    // first result other than 1 ends the search.
    for (ItemRecord* owner = &item; owner; owner = owner->parent) {
        if (inherited && !owner->hasFlag(kItemInheritOpts))
            break;
        for (const OptionRecord* option = owner->extras().options.get(); option;
             option = option->next.get()) {
            if (!hasText(option->check))
                continue;
            if (inherited && (option->optionFlags & kOptionNoInherit))
                continue;
            int result = runOptionCheck(sheet, item, *option, valueText, message);
            if (result != 1)
                return result;
        }
        inherited = true;
    }
    return 1;
}

std::string formatValueNotAllowed(const ItemRecord& item, std::string_view text) {
    std::string format;
    if (!loadStringToString(IDS_VALUE_NOT_ALLOWED, format))
        return {};
    std::string value(text);
    // A longer text is cut to kMaxMessageText characters, because snprintf never writes past the
    // size it is given and always ends the text.
    char buffer[kMaxMessageText + 1];
    // The string table holds the program's own formats.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buffer, sizeof buffer, format.c_str(), textOrEmpty(item.name).c_str(),
                  value.c_str());
#pragma GCC diagnostic pop
    return buffer;
}

// The text the refusal question shows, in order of preference.
std::string refusalMessage(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                           std::string_view text, const std::string& optionMessage) {
    const std::string value(text);
    if (!optionMessage.empty())
        return resolveDollarExpression(sheet, &item, optionMessage, &value);
    if (hasText(item.extras().checkMsg))
        return resolveDollarExpression(sheet, &item, *item.extras().checkMsg, &value);
    // An item not linked yet (being entered) takes the list it goes to.
    SheetListRecord* itemList = item.list ? item.list : listOfItem(item);
    if (!itemList)
        itemList = list;
    if (itemList && hasText(itemList->defCheckMsg))
        return resolveDollarExpression(sheet, &item, *itemList->defCheckMsg, &value);
    // The item's own message was ruled out above, so what can come back here is the message of one
    // of its options marked kOptionUseMsg. That option need not be the one that failed.
    if (std::optional<std::string> message = getItemCheckMessage(item, text))
        return *message;
    return formatValueNotAllowed(item, text);
}

} // namespace

int buildCheckExpression(CharacterSheet& sheet, ItemRecord& item, std::string& result,
                         std::string_view valueText, std::string_view expression) {
    // The parentheses keep a value such as 1+2 together: 2*x becomes 2*(1+2), which is 6, where
    // bare text would give 4. The default text goes in after x has been handled, so an x inside it
    // is left as it is.
    result = expression;
    replaceWholeWord(result, "&x", item.valueVariable ? formatNumber(itemBonus(item)) : "0");
    replaceWholeWord(result, "x", parenthesized(valueText));
    if (item.extras().defaultText)
        replaceWholeWord(result, "d", parenthesized(*item.extras().defaultText));
    const std::string* formula = activeCostFormula(item);
    // The cost is only worked out when the check asks for it, so that a
    // formula that fails for this value does not fail checks that ignore it.
    if (formula && findWholeWordInString(result, 0, "c") >= 0) {
        std::string cost;
        if (!costTextForValue(sheet, item, *formula, valueText, result, cost))
            return 0;
        replaceWholeWord(result, "c", cost);
    }
    return 1;
}

// Returns 1 for a pass, 0 for a failure and -1 when an expression could not be built or evaluated.
// The failure flag is cleared first and set again only for 0, so after -1 the item is not marked
// as failing.
int checkItemValue(CharacterSheet& sheet, ItemRecord& item, std::string_view valueText,
                   std::string* message) {
    item.flags2 &= ~kItem2CheckFailed;
    if (message)
        message->clear();
    // A view with a null pointer means there is no value, and it passes; an empty but non-null
    // text goes on and is tested as "0". An item without a check expression also returns here,
    // before the checks of its options are looked at.
    if (!hasText(item.extras().checkExp) || valueText.data() == nullptr)
        return 1;
    const std::string value = testedValue(valueText);
    std::string expression;
    if (!buildCheckExpression(sheet, item, expression, value, *item.extras().checkExp))
        return -1;
    ExprValue result;
    if (!expandItemReferences(&item, expression, nullptr) ||
        evaluateForItem(sheet.symbols.get(), &item, nullptr, expression, result) < 0) {
        showExprError(item.extras().checkExp->c_str());
        return -1;
    }
    // The option checks run only once the item's own check has passed, so a message is filled in
    // only by a failing option, never by the item's own check.
    int passed = checkPassed(result) ? runOptionChecks(sheet, item, value, message) : 0;
    if (passed == 0)
        item.flags2 |= kItem2CheckFailed;
    return passed;
}

int checkItemLevel(ItemRecord& item) {
    // Without a sheet there are no symbols to evaluate against, so the item counts as passing and
    // a mark from an earlier check is removed.
    if (!item.sheet) {
        item.flags2 &= ~kItem2CheckFailed;
        return 1;
    }
    if (item.isSublist())
        return checkItemValue(*item.sheet, item, formatNumber(item.cost), nullptr);
    // The null view makes checkItemValue clear the flag and pass, where an empty string would be
    // tested as "0".
    if (!item.levelText)
        return checkItemValue(*item.sheet, item, std::string_view(), nullptr);
    return checkItemValue(*item.sheet, item, *item.levelText, nullptr);
}

int checkItemLevelText(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                       std::string_view text, int* refused) {
    // This tells more than the return value: it is also 1 when a failing text is accepted, either
    // during a sheet read or because the user answered OK.
    if (refused)
        *refused = 0;
    std::string optionMessage;
    if (checkItemValue(sheet, item, text, &optionMessage) == 1)
        return 1;
    if (refused)
        *refused = 1;
    // A level saved in a sheet file is restored as it was, even where it could
    // not be kept today: refusing it would leave the item unbound.
    if (sheetReadInProgress)
        return 1;
    if (preferences().noBadValueDlg) {
        beepWarning();
    } else {
        // When violations are disallowed the dialog has only an OK button, and the text is refused
        // whatever the answer. An expression error also leads here, since anything but 1 from the
        // check counts as a refusal.
        bool disallow = disallowsCheckViolation(item);
        std::string message = refusalMessage(sheet, list, item, text, optionMessage);
        if (askUnacceptableValue(item, message, disallow) != kAnswerCancel && !disallow)
            return 1;
    }
    // The check above left the flag describing the refused text. Checking the level the item still
    // holds makes the flag fit it again before the line is redrawn.
    checkItemLevel(item);
    redrawItemLine(item);
    return 0;
}

std::string resolveDollarExpression(CharacterSheet& sheet, ItemRecord* item, std::string_view text,
                                    const std::string* valueText) {
    // Only a text starting with "$" is computed: "$x*2" with the value 3 becomes (3)*2 and gives
    // 6. When a step fails the original text comes back with its "$", so the caller still has
    // something to show.
    if (!text.starts_with('$'))
        return std::string(text);
    std::string expression(text.substr(1));
    if (valueText) {
        if (item) {
            std::string built;
            if (!buildCheckExpression(sheet, *item, built, *valueText, expression))
                return std::string(text);
            expression = std::move(built);
        } else {
            // Without an item there is no bonus, default text or cost to fill in, so only x is
            // replaced, and without parentheses.
            replaceWholeWord(expression, "x", *valueText);
        }
    }
    if (item && !expandItemReferences(item, expression, nullptr))
        return std::string(text);
    ExprValue value;
    if (evaluateForItem(sheet.symbols.get(), item, nullptr, expression, value) < 0) {
        showExprError(expression.c_str());
        return std::string(text);
    }
    std::string result;
    formatValueToString(value, result);
    return result;
}

std::optional<std::string> getItemCheckMessage(ItemRecord& item, std::string_view valueText) {
    std::string message;
    if (hasText(item.extras().checkMsg)) {
        message = *item.extras().checkMsg;
    } else {
        const OptionRecord* option = item.extras().options.get();
        // The first of the item's own options with both the flag and a semicolon supplies the
        // message; inherited options are not searched. The semicolon is required here so that the
        // substr below starts right after it.
        for (; option; option = option->next.get()) {
            if (hasText(option->check) && (option->optionFlags & kOptionUseMsg) &&
                option->check->find(';') != std::string::npos)
                break;
        }
        if (!option)
            return std::nullopt;
        message = option->check->substr(option->check->find(';') + 1);
    }
    // A computed message needs the sheet's symbols, so without a sheet the text is returned
    // unresolved, including a leading "$".
    if (!item.sheet)
        return message;
    const std::string value(valueText);
    return resolveDollarExpression(*item.sheet, &item, message, &value);
}

int askUnacceptableValue(ItemRecord& item, const std::string& message, bool disallow) {
    if (sheetReadInProgress)
        return kAnswerOk;
    std::vector<std::string>& kept = keptMessages();
    if (!disallow && !item.hasFlag2(kItem2NoViolation)) {
        // Accepted messages belong to a single item: asking about another one empties the list.
        // Asking about A, then B, then A again therefore repeats the question for A. Only an OK
        // answer is remembered, so a cancelled message is asked again next time.
        if (lastAskedItem != &item)
            kept.clear();
        lastAskedItem = &item;
        if (std::find(kept.begin(), kept.end(), message) != kept.end())
            return kAnswerOk;
        int answer = runMessageDialog(nullptr, message, kUnacceptableCaption,
                                      kMessageOkCancel | kMessageInformation);
        if (answer == kAnswerOk)
            kept.push_back(message);
        return answer;
    }
    // Here nothing is remembered, and resetting the item makes the next ordinary question start
    // with an empty list, even for the same item.
    lastAskedItem = nullptr;
    return runMessageDialog(nullptr, message, kUnacceptableCaption,
                            (disallow ? kMessageOk : kMessageOkCancel) | kMessageInformation);
}

bool disallowsCheckViolation(const ItemRecord& item) {
    return preferences().disallowIfNotSatisfied || hasText(item.extras().lookupArray) ||
           item.hasFlag2(kItem2NoViolation);
}

void forgetLastAskedItem() {
    // A new record could be given the address of a deleted one and would then pass for the item
    // last asked about. The list of messages may stay, because a null pointer matches no item and
    // the next ordinary question clears it.
    lastAskedItem = nullptr;
}
