/*
 * Turns an item's lookup text into labelled values and finds which of them the item now holds.
 * readLookupEntries clears the result, lets LookupReader fill it from an array symbol or from the
 * inline list, then compares the values in order with the item's. Both readers append as they go
 * and stop at the first bad entry, so after a 0 the result may hold the entries before it. The
 * report flag travels with the reader, which lets lookupLabelForItemValue ask the same question
 * without messages.
 */
#include "valuation/lookup_entries.h"

#include "core/host.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"

#include <string_view>

namespace {

// Cuts inline labels before a '$' label is evaluated, so the evaluated text may be longer.
constexpr std::size_t kMaxLabelLength = 127;

struct LookupReader {
    ItemRecord& item;
    SymbolTable* table;
    bool report;

    bool evaluate(const std::string& text, ExprValue& value) const {
        // Zero is success here, the reverse of the readers below, which return 1.
        if (evaluateForItem(table, &item, nullptr, text, value) == 0)
            return true;
        if (report)
            showExprError(text.c_str());
        return false;
    }

    int readArray(const std::string& name, LookupEntries& result) const {
        ExprSymbol* array = table ? findSymbol(*table, name) : nullptr;
        if (!array) {
            if (report)
                showMessage("Cannot find lookup array '%s'", name.c_str());
            return 0;
        }
        if (array->kind != kSymbolArray) {
            if (report)
                showMessage("Lookup array '%s' is not an array", name.c_str());
            return 0;
        }
        const std::vector<ExprValue>& elements = array->elements;
        // An odd count would leave the last label without a value. An empty array passes and gives
        // no entries.
        if (elements.size() % 2 != 0) {
            if (report)
                showMessage("Must have even number of elements in lookup array");
            return 0;
        }
        result.array = array;
        for (std::size_t i = 0; i < elements.size(); i += 2) {
            if (!elements[i].isString()) {
                if (report)
                    showMessage("Element %d is not a string in combo box", static_cast<int>(i));
                return 0;
            }
            // The level text is the formatted value here, while an inline entry keeps its
            // expression as written.
            LookupEntry entry{elements[i].string(), {}, elements[i + 1]};
            formatValueToString(entry.value, entry.levelText);
            result.entries.push_back(std::move(entry));
        }
        return 1;
    }

    // A label beginning with '$' shows the value of what follows it.
    bool resolveLabel(std::string& label) const {
        if (!label.starts_with('$'))
            return true;
        ExprValue value;
        if (!evaluate(label.substr(1), value))
            return false;
        formatValueToString(value, label);
        return true;
    }

    int readInline(const std::string& lookup, LookupEntries& result) const {
        // Dropping the first character relies on the caller having seen the '$'. The pairs are
        // views into the lookup text, which must stay unchanged during the loop.
        for (const InlineLookupPair& pair : splitInlineLookup(std::string_view(lookup).substr(1))) {
            if (!pair.separated) {
                if (report)
                    showMessage("Poorly formatted lookup string: %s.", lookup.c_str());
                return 0;
            }
            std::string label(pair.label.substr(0, kMaxLabelLength));
            if (pair.value.empty()) {
                if (report)
                    showMessage("Empty expression for lookup entry: %s", label.c_str());
                return 0;
            }
            LookupEntry entry{std::move(label), std::string(pair.value), {}};
            // The value comes first: if it fails, the label is not evaluated and one message is
            // enough.
            if (!evaluate(entry.levelText, entry.value) || !resolveLabel(entry.label))
                return 0;
            result.entries.push_back(std::move(entry));
        }
        return 1;
    }
};

} // namespace

std::vector<InlineLookupPair> splitInlineLookup(std::string_view entries) {
    std::vector<InlineLookupPair> pairs;
    // "A;1;B;2" gives (A, 1) and (B, 2). "A;1;" gives one pair, since nothing is left after the
    // last ';', while "A;1;B" adds B with separated false. "A;" counts as separated with an empty
    // value, which readInline refuses.
    while (!entries.empty()) {
        InlineLookupPair& pair = pairs.emplace_back();
        const std::size_t labelEnd = entries.find(';');
        pair.label = entries.substr(0, labelEnd);
        if (labelEnd == std::string_view::npos) {
            pair.separated = false;
            break;
        }
        entries.remove_prefix(labelEnd + 1);
        const std::size_t valueEnd = entries.find(';');
        pair.value = entries.substr(0, valueEnd);
        entries.remove_prefix(valueEnd == std::string_view::npos ? entries.size() : valueEnd + 1);
    }
    return pairs;
}

int readLookupEntries(ItemRecord& item, LookupEntries& result, bool report) {
    result = LookupEntries();
    if (!hasText(item.extras().lookupArray)) {
        if (report)
            showMessage("No lookup array specified.");
        return 0;
    }
    const LookupReader reader{item, item.sheet ? item.sheet->symbols.get() : nullptr, report};
    const std::string& lookup = *item.extras().lookupArray;
    if (!(lookup.starts_with('$') ? reader.readInline(lookup, result)
                                  : reader.readArray(lookup, result)))
        return 0;
    // With duplicate values the earliest entry wins; without a match selected stays -1 and the
    // read still succeeds.
    for (std::size_t i = 0; i < result.entries.size(); ++i) {
        if (compareValues(result.entries[i].value, item.value) == 0) {
            result.selected = static_cast<int>(i);
            break;
        }
    }
    return 1;
}

std::optional<std::string> lookupLabelForItemValue(ItemRecord& item) {
    if (!item.sheet || !item.sheet->symbols)
        return std::nullopt;
    LookupEntries lookup;
    if (!readLookupEntries(item, lookup, false) || lookup.selected < 0)
        return std::nullopt;
    return lookup.entries[static_cast<std::size_t>(lookup.selected)].label;
}
