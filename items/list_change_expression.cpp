#include "items/list_change_expression.h"

#include "core/expr/expr_errors.h"
#include "core/expr/symbol_table.h"
#include "core/messages.h"
#include "core/whole_word.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_list_record.h"

#include <cctype>
#include <string>

namespace {

struct ChangeAssignment {
    std::string name;
    std::string formula;
};

std::size_t skipSpaces(const std::string& text, std::size_t position) {
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
        ++position;
    return position;
}

// Splits "name=formula"; false when the text does not start with a name and a
// single "=" (a leading "==" would be a comparison, not an assignment).
bool splitAssignment(const std::string& text, ChangeAssignment& assignment) {
    const std::size_t start = skipSpaces(text, 0);
    std::size_t end = start;
    while (end < text.size() && isNameChar(text[end]))
        ++end;
    if (end == start || std::isdigit(static_cast<unsigned char>(text[start])))
        return false;
    const std::size_t equals = skipSpaces(text, end);
    if (equals >= text.size() || text[equals] != '=' ||
        (equals + 1 < text.size() && text[equals + 1] == '='))
        return false;
    assignment.name = text.substr(start, end - start);
    assignment.formula = text.substr(equals + 1);
    return skipSpaces(assignment.formula, 0) < assignment.formula.size();
}

} // namespace

int bindListChangeExpression(CharacterSheet& sheet, SheetListRecord& list) {
    if (!hasText(list.changeExp) || !sheet.symbols || !list.variable)
        return 1;
    const std::string& text = *list.changeExp;
    ChangeAssignment assignment;
    if (!splitAssignment(text, assignment)) {
        showMessage("Error defining %s", text.c_str());
        return 0;
    }
    // Through the total variable the change variable becomes its dependant.
    replaceWholeWord(assignment.formula, "x", list.variable->name);
    list.changeVariable = defineVariable(*sheet.symbols, assignment.name, assignment.formula,
                                         nullptr, nullptr, nullptr);
    if (!list.changeVariable) {
        showExprError(text.c_str());
        return 0;
    }
    return 1;
}
