/*
 * Turns a list's change expression into a variable of the sheet's symbol table whose change
 * callback redraws the list's footer. Binding drops the previous variable, splits the text into
 * name and expression, and defines the new one. Problems are shown to the user, not returned.
 */
#include "items/list_change_expression.h"

#include "core/text_trim.h"
#include "expr/expr_errors.h"
#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_list_record.h"
#include "valuation/item_values.h"
#include "valuation/list_totals.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::size_t kMaxChangeVariableName = 63;

} // namespace

void refreshListFooter(ExprSymbol* /*variable*/, void* list) {
    invalidateListFooter(*static_cast<SheetListRecord*>(list));
}

int bindListChangeExpression(CharacterSheet& sheet, SheetListRecord& list) {
    if (!sheet.symbols)
        return 1;
    if (list.changeVariable) {
        deleteSymbol(*sheet.symbols, list.changeVariable);
        list.changeVariable = nullptr;
    }
    if (!hasText(list.changeExp))
        return 1;
    const std::string& text = *list.changeExp;
    std::string name;
    std::string expression;
    const std::size_t equals = text.find('=');
    if (equals != std::string::npos) {
        // The cut to 63 characters comes before the trim, so leading blanks use up part of the
        // limit. The expression still starts right after the "=", however long the name was.
        name = trimWhiteSpace(text.substr(0, std::min(equals, kMaxChangeVariableName)));
        expression = text.substr(equals + 1);
        if (name.empty()) {
            setExprError(kErrSymbolExpected);
            showExprError(text.c_str());
            return 1;
        }
    } else {
        if (!makeUniqueSymbolName(*sheet.symbols, list.varName, name, kMaxSymbolName)) {
            setExprError(kErrSymbolExpected, list.varName);
            showExprError(text.c_str());
            return 1;
        }
        expression = text;
    }
    // The list's address goes along as the callback's data, so the record must stay where it is
    // while the variable exists.
    list.changeVariable =
        defineVariable(*sheet.symbols, name, expression, refreshListFooter, &list, nullptr);
    if (!list.changeVariable)
        showExprError(text.c_str());
    return 1;
}
