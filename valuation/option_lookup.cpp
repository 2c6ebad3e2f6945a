/*
 * Finds an item's options through its chain of parent sublists and turns an option into text and a
 * typed value. A lookup by name or number yields the option and the item that holds it; that item,
 * not the one asked about, goes on to getOptionTextAndValue, which types the value by kind.
 * Counting for a printout uses the same walk and a shared query that must be set beforehand to
 * have a say. Adjustment text is built separately, by whole-word substitution.
 */
#include "valuation/option_lookup.h"

#include "core/host.h"
#include "core/number_text.h"
#include "core/text_compare.h"
#include "core/whole_word.h"
#include "expr/expr_eval.h"
#include "keywords/keyword_table.h"
#include "sheet/character_sheet.h"
#include "valuation/item_references.h"
#include "valuation/option_values.h"

#include <cstdlib>

namespace {

// Evaluates a modifier's value text; a text that is no formula stays text.
ExprValue evaluatedOrText(ItemRecord* item, const std::string& text) {
    ExprValue value;
    // A failed parse is no error here: the raw text becomes the value.
    if (parseExp(itemSymbolTable(item), text, value) < 0)
        return ExprValue(text);
    return value;
}

// Skips the multiplication signs a multiplier may start with ('*' or the
// Windows-1252 sign).
std::string withoutTimesSigns(const std::string& text) {
    std::size_t start = text.find_first_not_of("*\xD7");
    return start == std::string::npos ? std::string() : text.substr(start);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalTextNoCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

bool optionNamed(const OptionRecord& option, std::string_view name) {
    return equalTextNoCase(textOrEmpty(option.name), name) ||
           (option.alias && equalTextNoCase(*option.alias, name));
}

int getOptionTextAndValue(CharacterSheet* sheet, ItemRecord* item, const OptionRecord& option,
                          std::string& text, ExprValue& value) {
    if (!isOptionKind(option.kind)) {
        showMessage("Internal Error in getOptString");
        return 0;
    }
    std::string resolved;
    // Two texts come back: the display text for the caller and the resolved one that the modifier
    // kinds below are read from.
    if (!getOptString(sheet, item, option, text, &resolved))
        return 0;
    switch (option.kind) {
    case kOptionExp:
        value =
            isNumericString(text.c_str()) ? ExprValue(parseNumber(text.c_str())) : ExprValue(text);
        break;
    case kOptionText:
        value = ExprValue(text);
        break;
    case kOptionAdd:
    case kOptionPercent:
        // atoi reads a leading whole number and drops the rest: "+10%" gives 10, "12.5" gives 12,
        // and a text without a leading number gives 0.
        value = ExprValue(static_cast<int32_t>(std::atoi(resolved.c_str())));
        break;
    case kOptionMult:
        value = evaluatedOrText(item, withoutTimesSigns(resolved));
        break;
    default:
        value = evaluatedOrText(item, resolved);
        break;
    }
    return 1;
}

const OptionRecord* findOptionByName(ItemRecord& item, std::string_view name, bool prefix,
                                     ItemRecord** owner) {
    bool inherited = false;
    for (ItemRecord* level = &item; level;) {
        // Holds an exact match too, despite its name. It starts empty at each level, so a prefix
        // match found here keeps the search from reaching an exact one in a parent.
        const OptionRecord* byPrefix = nullptr;
        for (const OptionRecord* option = level->extras().options.get(); option;
             option = option->next.get()) {
            // The item's own options count even when flagged; the flag matters only from the first
            // parent up.
            if (inherited && (option->optionFlags & kOptionNoInherit))
                continue;
            if (optionNamed(*option, name)) {
                byPrefix = option;
                break;
            }
            // The first prefix match is kept while the scan goes on for an exact one: "mag" over
            // "Magic", "Mag" takes "Mag". Aliases do not take part in prefix matching.
            if (prefix && !byPrefix && startsWithNoCase(textOrEmpty(option->name), name))
                byPrefix = option;
        }
        if (byPrefix) {
            if (owner)
                *owner = level;
            return byPrefix;
        }
        // The flag is the parent's, and one parent without it ends the climb even if a higher one
        // has it.
        if (!level->parent || !level->parent->hasFlag(kItemInheritOpts))
            return nullptr;
        level = level->parent;
        inherited = true;
    }
    return nullptr;
}

int getOptionTextByName(std::string_view name, CharacterSheet* sheet, ItemRecord& item,
                        std::string& text, ExprValue& value, bool exact) {
    ItemRecord* owner = nullptr;
    const OptionRecord* option = findOptionByName(item, name, !exact, &owner);
    return option ? getOptionTextAndValue(sheet, owner, *option, text, value) : 0;
}

int getNthOptionText(std::string_view name, int n, CharacterSheet* sheet, ItemRecord& item,
                     std::string& text, ExprValue& value) {
    const OptionRecord* found = nullptr;
    ItemRecord* owner = nullptr;
    int seen = 0;
    forEachInheritedOption(item, [&](const OptionRecord& option, ItemRecord& level) {
        if (name.empty() || optionNamed(option, name)) {
            // The count runs on across levels: with two matches on the item, n = 3 is the first
            // inherited match. An n below 1 is never reached, so the result is 0.
            if (++seen == n) {
                found = &option;
                owner = &level;
                return false;
            }
        }
        return true;
    });
    return found ? getOptionTextAndValue(sheet, owner, *found, text, value) : 0;
}

namespace {

InheritedOptionsPrinting& inheritedOptionsPrinting() {
    static InheritedOptionsPrinting query;
    return query;
}

} // namespace

void setInheritedOptionsPrinting(InheritedOptionsPrinting query) {
    inheritedOptionsPrinting() = std::move(query);
}

int countPrintableOptions(ItemRecord& item) {
    const InheritedOptionsPrinting& query = inheritedOptionsPrinting();
    // An unset query counts as yes; testing it first also avoids calling an empty function, which
    // would throw.
    const bool inherited = !query || query(item.sheet);
    int count = 0;
    forEachInheritedOption(item, [&](const OptionRecord& option, ItemRecord& level) {
        // The item's own options come first in the walk, so the first inherited one can end it.
        if (&level != &item && !inherited)
            return false;
        if (!(option.optionFlags & kOptionNoPrint) && hasText(option.value) &&
            !option.value->starts_with("?+0"))
            ++count;
        return true;
    });
    return count;
}

int expandAdjustmentOptionText(ItemRecord& item, const OptionRecord& option, std::string& out) {
    out = textOrEmpty(option.expression);
    if (option.kind != kOptionAdj)
        return 1;
    std::string value;
    // On failure out is left holding the expression with nothing put in.
    if (!resolveOptionValue(&item, option.kind, option.itemRef ? option.itemRef->c_str() : nullptr,
                            textOrEmpty(option.value), &value, nullptr, nullptr, nullptr))
        return 0;
    replaceWholeWord(out, "x", value);
    replaceWholeWord(out, "c", formatNumber(item.totalCost));
    std::string itemValue;
    formatValueToString(item.value, itemValue);
    // This goes before the plain "v", so the marker's own v is gone when that one is sought.
    replaceWholeWord(out, "@v@", itemValue);
    if (hasText(item.varName))
        replaceWholeWord(out, "v", *item.varName);
    return expandItemReferences(&item, out);
}

const char* optionKindDisplayName(const OptionRecord& option) {
    switch (option.kind) {
    case kOptionAdj:
    case kOptionAdjDistLevel:
    case kOptionAdjDistCost:
        return "Adjustment";
    case kOptionText:
        return "Text";
    case kOptionExp:
        return "Expression";
    case kOptionFrac:
        return "Fraction";
    case kOptionMult:
        return "Multiplier";
    case kOptionAdd:
        return "Addition";
    case kOptionPercent:
        return "Percentage";
    case kOptionAuxCost:
        return "AuxCost";
    default:
        return "Option";
    }
}

const char* optionKindKeyword(const OptionRecord& option) {
    // The kind number doubles as the keyword's number, so it is checked before the table is asked.
    return isOptionKind(option.kind) ? keywordText(option.kind) : nullptr;
}
