/*
 * Connects the formula expander to items. The expander calls back into a resolver, which finds an
 * option through the item and its parents, turns its stored value into text, and reads "@" fields.
 * The free functions supply that resolver and the sheet's symbol table, so callers need only an
 * item, and a null item or one without a sheet is accepted by the table lookup.
 */
#include "valuation/item_references.h"

#include "expr/expr_eval.h"
#include "expr/formula_references.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "valuation/option_lookup.h"
#include "valuation/option_values.h"

namespace {

class ItemReferenceResolver : public FormulaReferenceResolver {
  public:
    SymbolTable* sheetTable(ItemRecord* item) override { return itemSymbolTable(item); }

    OptionReference findOptionValue(ItemRecord* item, const std::string& name,
                                    std::string& value) override {
        const OptionRecord* option = item ? findNamedOption(*item, name) : nullptr;
        if (!option)
            return OptionReference::kNotFound;
        const std::string& text = textOrEmpty(option->value);
        // An expression option is evaluated at once and reported as kExpression, so the expander
        // can tell its result from a plain value.
        if (option->kind == kOptionExp) {
            if (!evaluateDisplayExpression(item->sheet, item, text, value, nullptr))
                return OptionReference::kFailed;
            return OptionReference::kExpression;
        }
        // Any value beginning with "?+0" reads as "0", whatever follows, and is not resolved. The
        // test comes after the expression case, so expression options never reach it.
        if (text.starts_with("?+0")) {
            value.assign(1, '0'); // not = "0": GCC 12 warns falsely (-Wrestrict)
            return OptionReference::kValue;
        }
        if (!resolveOptionValue(item, option->kind,
                                option->itemRef ? option->itemRef->c_str() : nullptr, text, &value,
                                nullptr, nullptr, nullptr))
            return OptionReference::kFailed;
        return OptionReference::kValue;
    }

    bool findFieldText(ItemRecord* item, const std::string& field, std::string& text) override {
        return getItemFieldText(item, field, text) != 0;
    }
};

} // namespace

const OptionRecord* findNamedOption(ItemRecord& item, std::string_view name) {
    return findOptionByName(item, name, false);
}

SymbolTable* itemSymbolTable(const ItemRecord* item) {
    // Both the item and its sheet may be null; callers must then expect a null table.
    return item && item->sheet ? item->sheet->symbols.get() : nullptr;
}

int expandItemReferences(ItemRecord* item, std::string& text, ItemRecord* secondContext,
                         bool expandFields) {
    ItemReferenceResolver resolver;
    return expandFormulaReferences(resolver, item, text, secondContext, true, expandFields);
}

int evaluateForItemText(ItemRecord* item, ItemRecord* secondContext, const std::string& text,
                        ExprValue& value) {
    // Without a table the text is parsed on its own, and secondContext plays no part.
    SymbolTable* table = itemSymbolTable(item);
    if (!table)
        return parseExp(nullptr, text, value);
    return evaluateForItem(table, item, secondContext, text, value);
}
