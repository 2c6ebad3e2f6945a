/*
 * Turns a stored option text into a value and a label, and writes a new value back in the same
 * form. resolveOptionValue picks a resolver by the two-character marker at the start of the text;
 * a text without a marker it knows is its own value and label. getOptString and setOptionToValue
 * build on it: one joins label and value for display, the other rewrites option.value. Reference
 * texts and display expressions first put item data into a formula as text and then pass the built
 * string to the evaluator. Nothing is kept between calls.
 */
#include "valuation/option_values.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/string_ids.h"
#include "core/text_compare.h"
#include "core/tokenizer.h"
#include "core/whole_word.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/value_numbers.h"
#include "sheet/character_sheet.h"
#include "sheet/item_find.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/computed_option_value.h"
#include "valuation/cost_modifiers.h"
#include "valuation/item_references.h"
#include "valuation/item_tree.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Longer names between two "@" are not field names: the reference text ends.
constexpr std::size_t kMaxFieldName = 32;

// Callers pass null for an output they don't want. labelText is read after value is written, so it
// must not view the string behind value.
void setOutputs(std::string* value, std::string* label, std::string_view valueText,
                std::string_view labelText) {
    if (value)
        value->assign(valueText);
    if (label)
        label->assign(labelText);
}

void setCounts(int* index, int* count, int indexValue, int countValue) {
    if (index)
        *index = indexValue;
    if (count)
        *count = countValue;
}

// Steps over spaces only, not tabs. At the end of the text it returns text.size(), so the result
// needs a bounds check before it is used as an index.
std::size_t skipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i;
}

// Returns 0 so that resolveChoice can report and fail in one return statement.
int failChoice(const ItemRecord* item, bool countError) {
    if (countError) {
        if (item)
            showMessage("Missing or bad count in ?: option (%s)", textOrEmpty(item->name).c_str());
        else
            showMessage("Missing or bad count in ?: option");
    } else {
        if (item)
            showMessage("Not enough parameters for ?: option (%s)",
                        textOrEmpty(item->name).c_str());
        else
            showMessage("Not enough parameters for ?: option");
    }
    return 0;
}

// Reads "?:N;entry;entry..." and picks entry N, counted from 1. "?:2;Low,1;High,5" skips one ';'
// after the first, takes "High,5" and gives value "5", label "High", index 2 and count 2. The
// outputs are written only once the entry has been found.
int resolveChoice(const ItemRecord* item, std::string_view text, std::string* value,
                  std::string* label, int* index, int* count) {
    std::size_t i = skipBlanks(text, 2);
    // Saturates: a count beyond the entries fails below anyway.
    int number = 0;
    bool anyDigit = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        anyDigit = true;
        // The limit applies after every digit, so the largest intermediate is 1000000 * 10 + 9,
        // well inside an int.
        number = std::min(number * 10 + (text[i] - '0'), 1000000);
    }
    // Entries count from 1, so a 0 is refused like a missing number.
    if (!anyDigit || number == 0)
        return failChoice(item, true);
    i = skipBlanks(text, i);
    if (i >= text.size() || text[i] != ';') {
        showMessage("Missing ';' after number in ?: option");
        return 0;
    }
    ++i;
    // i already stands at entry 1, so number - 1 separators are passed: a 3 passes two.
    for (int skipped = 1; skipped < number; ++skipped) {
        std::size_t semicolon = text.find(';', i);
        if (semicolon == std::string_view::npos)
            return failChoice(item, false);
        i = semicolon + 1;
    }
    i = skipBlanks(text, i);
    // The last entry has no ';' after it; find then gives npos and the minimum turns that into the
    // end of the text.
    std::size_t end = std::min(text.find(';', i), text.size());
    std::string_view entry = text.substr(i, end - i);
    // Splitting at the last comma lets a label hold commas itself: "Sword, long,3" has the label
    // "Sword, long" and the value "3".
    std::size_t comma = entry.rfind(',');
    if (comma == std::string_view::npos) {
        setOutputs(value, label, entry, entry);
    } else {
        // Blanks after the comma are not part of the value; the label is kept as written.
        std::size_t start = skipBlanks(entry, comma + 1);
        setOutputs(value, label, entry.substr(start), entry.substr(0, comma));
    }
    // One ';' stands before each entry, so their number is the number of entries. A trailing ';'
    // counts as one more, empty entry.
    setCounts(index, count, number, static_cast<int>(std::count(text.begin(), text.end(), ';')));
    return 1;
}

// Reads "?+S;text". A text after the ';' is both value and label whatever the state S is; with
// nothing after it the state itself is the result, so "?+0;" gives "0" and "?+1;" gives "1".
int resolveToggle(std::string_view text, std::string* value, std::string* label, int* index,
                  int* count) {
    // Set before the check for the ';', so the counts are filled in on failure too.
    setCounts(index, count, 1, 1);
    std::size_t semicolon = text.find(';', 2);
    if (semicolon == std::string_view::npos) {
        showMessage("Missing parameter for ?+ option.");
        return 0;
    }
    std::string_view rest = text.substr(semicolon + 1);
    if (rest.empty()) {
        std::string_view state = text.size() > 2 && text[2] == '0' ? "0" : "1";
        setOutputs(value, label, state, state);
    } else {
        setOutputs(value, label, rest, rest);
    }
    return 1;
}

void resolveComputed(std::string_view text, std::string* value, std::string* label) {
    std::string_view body = text.substr(2);
    std::size_t semicolon = body.find(';');
    if (semicolon == std::string_view::npos) {
        setOutputs(value, label, body, body);
        return;
    }
    std::string_view input = body.substr(0, semicolon);
    std::string_view rest = body.substr(semicolon + 1);
    std::string_view stored = rest.substr(0, std::min(rest.find(';'), rest.size()));
    setOutputs(value, label, stored.empty() ? input : stored, input);
}

// Handles the field names that come from the modifier totals. The name is looked up first, so an
// unknown one returns false with out unchanged and without totalling anything.
bool modifierFieldText(const ItemRecord& item, std::string_view name, std::string& out) {
    static constexpr std::string_view kNames[] = {"m", "a", "p", "fm", "fd", "ao", "so", "mo"};
    auto found = std::find_if(std::begin(kNames), std::end(kNames),
                              [&](std::string_view n) { return equalTextNoCase(n, name); });
    if (found == std::end(kNames))
        return false;
    ModifierTotals totals;
    // The look-up only reads the totals; the item keeps its stored modifiers.
    peekModifiers(const_cast<ItemRecord&>(item), totals);
    // Must stay in the order of kNames, since the position found there indexes this array: "fd" is
    // at 4 and reads negativeFractions.
    const double fields[] = {totals.multiplier,        totals.additions,
                             totals.percent,           totals.positiveFractions,
                             totals.negativeFractions, totals.positiveAdditions,
                             totals.negativeAdditions, totals.multipliers};
    out = formatNumber(fields[found - std::begin(kNames)]);
    return true;
}

// Counts direct children only; the contents of a nested sublist are not added.
int countChildren(const ItemRecord& item) {
    int n = 0;
    for (const ItemRecord* child = item.firstChild.get(); child; child = child->next.get())
        ++n;
    return n;
}

// The value text with its choice number replaced.
std::string choiceWithNumber(std::string_view text, int number) {
    // Blanks before the number and everything after its digits are kept: "?: 2;a;b" with number 1
    // becomes "?: 1;a;b".
    std::size_t start = skipBlanks(text, 2);
    std::size_t end = start;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    std::string result(text.substr(0, start));
    result += std::to_string(number);
    result += text.substr(end);
    return result;
}

// Text that reads as a number becomes a numeric value and other text a text value, so that
// selectChoice can compare an entry with an evaluated result of the same type.
ExprValue typedValue(const std::string& text) {
    if (isNumericString(text.c_str()))
        return ExprValue(parseDecimal(text.c_str()));
    return ExprValue(text);
}

// Tries each entry by putting its number into the current text and resolving that copy. Labels are
// tried first, values only when no label matches. When the current text does not resolve or
// nothing matches, the option keeps its text and the result is still 1.
int selectChoice(ItemRecord* item, OptionRecord& option, std::string_view valueText,
                 std::string_view labelText) {
    const std::string current = textOrEmpty(option.value);
    const char* itemRef = option.itemRef ? option.itemRef->c_str() : nullptr;
    int selected = 0;
    int count = 0;
    if (!resolveOptionValue(item, option.kind, itemRef, current, nullptr, nullptr, &selected,
                            &count))
        return 1;
    for (int step = 0; step < count; ++step) {
        // Starts at the current choice and wraps round, so that it wins when several entries share
        // a label. With 3 selected out of 4 the order is 3, 4, 1, 2.
        int candidate = (selected - 1 + step) % count + 1;
        std::string text = choiceWithNumber(current, candidate);
        std::string label;
        if (resolveOptionValue(item, option.kind, itemRef, text, nullptr, &label, nullptr,
                               nullptr) &&
            equalTextNoCase(label, labelText)) {
            option.value = std::move(text);
            return 1;
        }
    }
    // No label matched. valueText is evaluated once as a formula for the item, and the first entry
    // from 1 up with an equal value is taken.
    ExprValue wanted;
    if (evaluateForItemText(item, nullptr, std::string(valueText), wanted) < 0)
        return 1;
    for (int candidate = 1; candidate <= count; ++candidate) {
        std::string text = choiceWithNumber(current, candidate);
        std::string value;
        if (resolveOptionValue(item, option.kind, itemRef, text, &value, nullptr, nullptr,
                               nullptr) &&
            compareValues(typedValue(value), wanted) == 0) {
            option.value = std::move(text);
            return 1;
        }
    }
    return 1;
}

} // namespace

// The form is read from the text alone; the kind has no influence on the result.
int resolveOptionValue(const ItemRecord* item, int /*kind*/, const char* itemRef,
                       std::string_view text, std::string* value, std::string* label, int* index,
                       int* count) {
    if (text.starts_with("?:"))
        return resolveChoice(item, text, value, label, index, count);
    if (text.starts_with("?+"))
        return resolveToggle(text, value, label, index, count);
    // Choices and toggles set the counts themselves; the remaining forms have a single state.
    setCounts(index, count, 1, 1);
    if (text.starts_with("??")) {
        resolveComputed(text, value, label);
        return 1;
    }
    if (text.starts_with("?!"))
        return evaluateReferenceText(item, itemRef, text.substr(2), value, label);
    setOutputs(value, label, text, text);
    return 1;
}

// Builds a formula by copying the text and replacing each "@field@" with that field's text. If the
// reference item's total cost is 12, "@c@*2" is evaluated as "12*2".
int evaluateReferenceText(const ItemRecord* item, const char* itemRef, std::string_view text,
                          std::string* value, std::string* label) {
    if (!item) {
        setOutputs(value, label, text, text);
        return 1;
    }
    const ItemRecord* reference = nullptr;
    // The reference is searched by variable name in the list that holds the item. Without a list
    // or a match it stays null, which is not an error.
    if (itemRef && *itemRef) {
        // The look-up only climbs the item's parents.
        SheetListRecord* list =
            item->list ? item->list : listOfItem(const_cast<ItemRecord&>(*item));
        if (list)
            reference = findItemByVarName(list->firstItem.get(), itemRef);
    }

    std::string built;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '@') {
            built += text[i++];
            continue;
        }
        std::size_t close = text.find('@', i + 1);
        // An unclosed '@', or a name of 32 characters or more, ends the scan with a 0 in its
        // place: "5+@abc" becomes "5+0".
        if (close == std::string_view::npos || close - i - 1 >= kMaxFieldName) {
            built += '0';
            break;
        }
        std::string_view name = text.substr(i + 1, close - i - 1);
        i = close + 1;
        // A field without a reference item reads as 0 and the scan goes on: "@v@+3" becomes "0+3".
        if (!reference) {
            built += '0';
            continue;
        }
        const ItemRecord* target = reference;
        // A leading '!' is dropped and has no other effect. A leading '*' reads the field from the
        // item itself instead of the reference.
        if (name.starts_with('!')) {
            name.remove_prefix(1);
        } else if (name.starts_with('*')) {
            name.remove_prefix(1);
            target = item;
        }
        std::string field;
        if (!getItemFieldText(target, name, field))
            break;
        built += field;
    }

    // Evaluation happens only when the value is wanted, so a call for the label alone cannot fail
    // on the formula or show an expression error.
    if (value) {
        // Formulas name their item through the table's current item; the
        // evaluation does not change either item.
        ExprValue result;
        if (evaluateForItemText(const_cast<ItemRecord*>(item), const_cast<ItemRecord*>(reference),
                                built, result) < 0) {
            showExprError(built.c_str());
            return 0;
        }
        formatValueToString(result, *value);
    }
    if (label)
        *label = reference ? textOrEmpty(reference->name) : "--";
    return 1;
}

// Returns a pointer into text, which must outlive it. text[1] is read only after a '?' was seen,
// so an empty string ends at the first test. "?:3;a" gives "a".
const char* skipValuePrefix(const char* text) {
    if (text[0] != '?')
        return text;
    if (text[1] == '+' || text[1] == '?')
        return text + 2;
    if (text[1] != ':')
        return text;
    const char* p = text + 2;
    while (*p >= '0' && *p <= '9')
        ++p;
    while (*p == ' ')
        ++p;
    if (*p == ';')
        ++p;
    return p;
}

// modifierFieldText writes out itself, hence the return straight after it. A missing default text
// reads as "0", while a missing name or category reads as empty.
int getItemFieldText(const ItemRecord* item, std::string_view fieldName, std::string& out) {
    if (!item)
        return 0;
    auto is = [&](std::string_view name) { return equalTextNoCase(fieldName, name); };
    if (is("v"))
        out = formatNumber(valueAsDouble(item->value));
    else if (is("c"))
        out = formatNumber(item->totalCost);
    else if (is("bc"))
        out = formatNumber(item->cost);
    else if (modifierFieldText(*item, fieldName, out))
        return 1;
    else if (is("d"))
        out = item->extras().defaultText ? *item->extras().defaultText : "0";
    else if (is("nc"))
        out = std::to_string(countChildren(*item));
    else if (is("n") || is("name"))
        out = textOrEmpty(item->name);
    else if (is("cat"))
        out = textOrEmpty(item->category);
    else if (is("exc"))
        out = item->hasFlag(kItemExcluded) ? "1" : "0";
    else if (is("bod"))
        out = item->hasFlag2(kItem2DefBased) ? "1" : "0";
    else
        return 0;
    return 1;
}

// Works on a copy of the text. With a total cost of 12 and a value of 5, "c+x" is evaluated as
// "12+5".
int evaluateDisplayExpression(CharacterSheet* sheet, ItemRecord* item, std::string_view text,
                              std::string& out, double* result) {
    std::string formula(text);
    if (item) {
        // "c" is replaced before "x", so a word "c" inside the item's own value text is left
        // alone.
        replaceWholeWord(formula, "c", formatNumber(item->totalCost));
        std::string valueText;
        formatValueToString(item->value, valueText);
        replaceWholeWord(formula, "x", valueText);
    }
    // Runs after the two replacements, so it also sees the text they put in.
    if (!expandItemReferences(item, formula))
        return 0;
    ExprValue value;
    if (sheet && sheet->symbols) {
        if (evaluateForItem(sheet->symbols.get(), item, nullptr, formula, value) < 0) {
            showExprError(formula.c_str());
            return 0;
        }
    }
    formatValueToString(value, out);
    if (result)
        *result = valueAsDouble(value);
    return 1;
}

// An expression option is evaluated as a whole, without a look at its marker. The other kinds go
// through resolveOptionValue, and text stays unchanged when that fails.
int getOptString(CharacterSheet* sheet, ItemRecord* item, const OptionRecord& option,
                 std::string& text, std::string* resolvedValue) {
    const std::string& raw = textOrEmpty(option.value);
    if (option.kind == kOptionExp)
        return evaluateDisplayExpression(sheet, item, raw, text, nullptr);
    if (!isOptionKind(option.kind))
        return 0;
    std::string value;
    std::string label;
    if (!resolveOptionValue(item, option.kind, option.itemRef ? option.itemRef->c_str() : nullptr,
                            raw, &value, &label, nullptr, nullptr))
        return 0;
    // Label "High" with value "5" shows as "High, 5"; a plain text, whose label equals its value,
    // shows only once.
    text = !label.empty() && label != value ? label + ", " + value : value;
    // Moved last, because text is built from value just above.
    if (resolvedValue)
        *resolvedValue = std::move(value);
    return 1;
}

// The marker of the current text decides which argument counts: a toggle looks at valueText, a
// choice at both, the other forms at labelText.
int setOptionToValue(CharacterSheet* sheet, ItemRecord* item, OptionRecord& option,
                     std::string_view valueText, std::string_view labelText) {
    // Each form prepares its new text aside and then moves it in, so running out of memory leaves
    // the option's earlier text in place.
    try {
        // An unset value becomes an empty text, which has no marker and so takes the plain form at
        // the end.
        if (!option.value)
            option.value = std::string();
        const std::string& current = *option.value;
        if (current.starts_with("?+")) {
            // Only the first character decides: a text starting with '0' is off, anything else on.
            const char state = valueText.starts_with('0') ? '0' : '1';
            std::string changed = current;
            // A toggle with no state yet gets one inserted, "?+;Armed" becoming "?+1;Armed";
            // otherwise the character after the marker is overwritten.
            if (changed.size() < 3 || changed[2] == ';')
                changed.insert(changed.begin() + 2, state);
            else
                changed[2] = state;
            option.value = std::move(changed);
            return 1;
        }
        if (current.starts_with("??")) {
            std::string rebuilt;
            // When the check refuses the input, the option keeps its old text and the call still
            // returns 1.
            if (checkOptionValue(sheet, item, nullptr, current, labelText, rebuilt))
                option.value = std::move(rebuilt);
            return 1;
        }
        if (current.starts_with("?:"))
            return selectChoice(item, option, valueText, labelText);
        option.value = std::string(labelText);
        return 1;
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return 0;
    }
}
