#include "valuation/line_fields.h"

#include "core/number_text.h"
#include "core/tokenizer.h"
#include "expr/expr_eval.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "valuation/item_display_name.h"
#include "valuation/item_references.h"
#include "valuation/lookup_entries.h"
#include "valuation/option_values.h"
#include "valuation/scratch_symbol_table.h"

namespace {

// Appends to what out already holds, so the item's and its options' categories form one list.
// "Magic;*x;Fire" gives "Magic, Fire": empty parts and those starting with "*" are left out.
void appendCategories(const ItemText& categories, std::string& out) {
    if (!hasText(categories))
        return;
    Tokenizer parts(*categories, ";", '\\');
    for (std::string part; parts.next(part);) {
        if (part.empty() || part.front() == '*')
            continue;
        if (!out.empty())
            out += ", ";
        out += part;
    }
}

void categoriesText(const ItemRecord& item, std::string& out) {
    appendCategories(item.category, out);
    for (const OptionRecord* option = item.extras().options.get(); option;
         option = option->next.get())
        appendCategories(option->category, out);
}

void optionText(const LineFieldContext& context, const std::string& name, std::string& out) {
    const OptionRecord* option = findNamedOption(*context.item, name);
    if (!option) {
        out = "??";
        return;
    }
    if (!getOptString(context.sheet, context.item, *option, out))
        return;
    const std::string& raw = textOrEmpty(option->value);
    // For these two prefixes only the part before the first comma is shown: "Sword,3" becomes
    // "Sword". The min turns "no comma" into the end of the text, since erase throws on a position
    // past it.
    if (raw.starts_with("?:") || raw.starts_with("??"))
        out.erase(std::min(out.find(','), out.size()));
}

// An item with a lookup array shows the label of its value.
void valueText(ItemRecord& item, std::string& out) {
    if (hasText(item.extras().lookupArray)) {
        out = lookupLabelForItemValue(item).value_or("--");
        return;
    }
    formatValueToString(item.value, out);
}

// The nearest table wins: the sheet's own, then that of the sheet's game system, then the
// context's game system, and a scratch table when none of them exists.
SymbolTable* expressionTable(const LineFieldContext& context) {
    if (context.sheet && context.sheet->symbols)
        return context.sheet->symbols.get();
    if (context.sheet && context.sheet->gameSystem && context.sheet->gameSystem->symbolTable)
        return context.sheet->gameSystem->symbolTable.get();
    if (context.gameSystem && context.gameSystem->symbolTable)
        return context.gameSystem->symbolTable.get();
    return scratchSymbolTable();
}

void expressionText(const LineFieldContext& context, std::string expression, std::string& out) {
    ExprValue value;
    // References are expanded in the by-value copy first; if that fails, nothing is evaluated.
    if (!expandItemReferences(context.item, expression) ||
        evaluateForItem(expressionTable(context), context.item, nullptr, expression, value) < 0) {
        out = "???";
        return;
    }
    formatValueToString(value, out);
}

void itemFieldText(const LineFieldContext& context, char code, const std::string& argument,
                   std::string& out) {
    const ItemRecord& item = *context.item;
    switch (code) {
    case 'b':
        out = formatNumber(item.cost);
        break;
    case 'c':
        out = formatNumber(item.totalCost);
        break;
    case 'd':
        out = textOrEmpty(item.extras().defaultText);
        break;
    case 'e':
        out = textOrEmpty(item.levelText);
        break;
    case 'f':
        out = textOrEmpty(item.costFormula);
        break;
    case 'l':
        out = textOrEmpty(item.extras().className);
        break;
    case 'n':
        out = context.useDisplayName ? getItemDisplayName(item) : textOrEmpty(item.name);
        break;
    case 'o':
        optionText(context, argument, out);
        break;
    case 'p':
        // The name appears only for an item that belongs to no list.
        if (!item.list)
            out = textOrEmpty(item.name);
        break;
    case 't':
        categoriesText(item, out);
        break;
    case 'v':
        valueText(*context.item, out);
        break;
    case 'x':
        expressionText(context, argument, out);
        break;
    // An unknown code adds no text.
    default:
        break;
    }
}

} // namespace

std::size_t readLineField(const LineFieldContext& context, std::string_view format,
                          std::size_t position, std::string& out) {
    // The position must lie inside the format; it is not tested here.
    char code = format[position++];
    std::string argument;
    // The argument is read even without an item, so that a header line skips it just as an item
    // line does and parsing goes on at the right place.
    if ((code == 'o' || code == 'x') && position < format.size())
        position = readQuotedText(argument, format, position);
    if (context.item)
        itemFieldText(context, code, argument, out);
    return position;
}
