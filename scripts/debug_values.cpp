/*
 * Turns script values into display text, either a line for each shown symbol of a table or a tip
 * for one word of a source line. For a tip, debugWordAt cuts the reference out of the line, and
 * debugValueTip resolves it by its prefix to a symbol table or to the current item. Symbols from
 * both uses are worded by formatDebugSymbol. Empty text stands for "nothing to show" at each step,
 * so a failed lookup ends as an empty string.
 */
#include "scripts/debug_values.h"

#include "core/number_text.h"
#include "expr/symbol_table.h"
#include "scripts/script_debugger.h"
#include "scripts/script_state.h"
#include "sheet/character_sheet.h"
#include "valuation/item_properties.h"
#include "valuation/option_lookup.h"

#include <cctype>

namespace {

bool isTipLetter(char c) {
    // The cast is needed because std::isalpha is undefined for negative values other than EOF,
    // which a plain char may hold.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool isTipNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isTipWordCharacter(char c) {
    // Wider than a name: the sigils and the backtick count too, so a click inside "$@Cost" can
    // walk back to its '$'.
    return isTipNameCharacter(c) || c == '$' || c == '@' || c == '*' || c == '`';
}

std::size_t skipTipName(std::string_view line, std::size_t at) {
    while (at < line.size() && isTipNameCharacter(line[at]))
        ++at;
    return at;
}

std::string tipValueText(const ExprValue& value) {
    std::string text;
    formatValueToString(value, text);
    return text;
}

std::string formatDebugArray(const ExprSymbol& array) {
    // The element count goes in brackets before the elements, as in hits[3]: 4, "none", 7. An
    // empty array stops at hits[0], without a colon.
    std::string line = std::string(array.name) + "[" + std::to_string(array.elements.size()) + "]";
    if (array.elements.empty())
        return line;
    line += ": ";
    for (std::size_t i = 0; i < array.elements.size(); ++i) {
        if (i > 0)
            line += ", ";
        const ExprValue& element = array.elements[i];
        line += element.isString() ? "\"" + element.string() + "\"" : tipValueText(element);
    }
    return line;
}

SymbolTable* tipSheetTable(CharacterSheet* sheet) {
    return sheet != nullptr ? sheet->symbols.get() : nullptr;
}

const ExprSymbol* findTipSymbol(const SymbolTable* table, const std::string& name) {
    return table != nullptr ? findSymbol(*table, name) : nullptr;
}

std::string tipItemReference(CharacterSheet* sheet, std::string_view word) {
    // The item comes from the shared script state, not from the frame; the sheet serves only the
    // option lookup.
    ItemRecord* item = liveRecord(scriptRunState().currentItem);
    if (item == nullptr || word.size() < 2)
        return {};
    ExprValue value;
    std::string text;
    if (word[1] == '`') {
        // Drops the "@`" and the closing backtick: "@`Cost`" has 7 characters, so substr(2, 4)
        // leaves Cost. debugWordAt yields this form only with its closing backtick.
        const std::string_view name = word.substr(2, word.size() - 3);
        if (getOptionTextByName(name, sheet, *item, text, value, true) == 0)
            return {};
    } else {
        const int id = findAtPropertyIndex(word.substr(1));
        if (id == kUnknownItemProperty || getItemProperty(*item, nullptr, id, value) == 0)
            return {};
        text = tipValueText(value);
    }
    return std::string(word) + ": " + text;
}

} // namespace

std::string formatDebugSymbol(const ExprSymbol& symbol) {
    switch (symbol.kind) {
    case kSymbolVariable: {
        const ExprValue& value = symbol.value;
        if (value.isString())
            return std::string(symbol.name) + ": \"" + value.string() + "\"";
        // A numeric zero gives way to the symbol's bonus: value 0 with bonus 3 shows 3. Strings
        // returned above, so the text "0" still appears in quotes.
        if ((value.isInteger() && value.integer() == 0) || (value.isReal() && value.real() == 0.0))
            return std::string(symbol.name) + ": " + formatNumber(symbol.bonus);
        // The line carries the array's own name, not the variable's. A null array falls through to
        // the plain text below.
        if (value.kind() == kExprArray && value.array() != nullptr)
            return formatDebugArray(*value.array());
        return std::string(symbol.name) + ": " + tipValueText(value);
    }
    case kSymbolFunction:
        return std::string(symbol.name) + "()";
    case kSymbolArray:
        return formatDebugArray(symbol);
    default:
        return {};
    }
}

std::vector<std::string> debugSymbolLines(const SymbolTable* table) {
    std::vector<std::string> lines;
    if (table == nullptr)
        return lines;
    for (const ExprSymbol* symbol : symbolsInNameOrder(*table)) {
        std::string line = formatDebugSymbol(*symbol);
        // Kinds that formatDebugSymbol leaves empty take no line, so a line's position need not
        // match its symbol's position in the table.
        if (!line.empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

std::string debugWordAt(std::string_view line, std::size_t index) {
    if (index >= line.size() || !isTipWordCharacter(line[index]))
        return {};
    // Finds the start of the run of word characters; the reference is then read forward from
    // there, so the result depends on where the run starts, not on which of its characters was
    // clicked.
    std::size_t start = index;
    while (start > 0 && isTipWordCharacter(line[start - 1]))
        --start;
    std::size_t at = start;
    // One leading '*' is dropped if a reference can follow it: "*$@name" gives "$@name".
    if (line[at] == '*') {
        ++at;
        if (at >= line.size() ||
            !(line[at] == '$' || line[at] == '@' || isTipLetter(line[at]) || line[at] == '_'))
            return {};
    }
    const std::size_t wordStart = at;
    // A '$' needs a second sigil and may take a third, so "$@@Cost" stays whole and debugValueTip
    // later reads it as "@Cost".
    if (line[at] == '$') {
        ++at;
        if (at >= line.size() || !(line[at] == '$' || line[at] == '@' || line[at] == '*'))
            return {};
        ++at;
        if (at < line.size() && (line[at] == '@' || line[at] == '*'))
            ++at;
        at = skipTipName(line, at);
    } else if (line[at] == '@') {
        ++at;
        if (at < line.size() && line[at] == '`') {
            // An option name runs to its closing backtick whatever lies between, so it may hold
            // spaces, which are not word characters.
            const std::size_t close = line.find('`', at + 1);
            if (close == std::string_view::npos)
                return {};
            at = close + 1;
        } else {
            at = skipTipName(line, at);
        }
    } else {
        if (!isTipLetter(line[at]) && line[at] != '_')
            return {};
        at = skipTipName(line, at);
    }
    return std::string(line.substr(wordStart, at - wordStart));
}

std::string debugValueTip(const DebugFrame& frame, std::string_view word) {
    const SymbolTable* chosen = nullptr;
    CharacterSheet* sheet = frame.source;
    // "$$" picks no table and so shares the search below with plain names. "$@" also switches the
    // sheet used for option lookups.
    if (word.substr(0, 2) == "$$") {
        word.remove_prefix(2);
    } else if (word.substr(0, 2) == "$*") {
        chosen = tipSheetTable(frame.source);
        word.remove_prefix(2);
    } else if (word.substr(0, 2) == "$@") {
        chosen = tipSheetTable(frame.destination);
        sheet = frame.destination;
        word.remove_prefix(2);
    }
    if (word.empty())
        return {};
    if (word[0] == '@')
        return tipItemReference(sheet, word);
    const std::string name(word);
    const ExprSymbol* symbol = nullptr;
    if (chosen != nullptr) {
        symbol = findTipSymbol(chosen, name);
    } else {
        // The first table that holds the name wins, so a local hides a sheet variable of the same
        // name. findTipSymbol passes over null tables.
        for (const SymbolTable* table :
             {static_cast<const SymbolTable*>(frame.locals),
              static_cast<const SymbolTable*>(frame.table),
              static_cast<const SymbolTable*>(tipSheetTable(frame.source)),
              static_cast<const SymbolTable*>(tipSheetTable(frame.destination))}) {
            if ((symbol = findTipSymbol(table, name)) != nullptr)
                break;
        }
    }
    return symbol != nullptr ? formatDebugSymbol(*symbol) : std::string();
}
