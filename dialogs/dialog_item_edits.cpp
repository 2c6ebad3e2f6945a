/*
 * Checks item names and renames an item together with its variable. The new variable is defined
 * before the old one is deleted, and the item is changed only once that has worked, so a refused
 * name leaves item and variable as they were.
 */
#include "dialogs/dialog_item_edits.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "dialogs/dialog_item_variable.h"
#include "expr/expr_errors.h"
#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"

#include <cctype>

bool isLegalItemName(std::string_view name) {
    // The empty test must come first, as front() needs a character. "hp_2" is legal, "2hp" and
    // "hit points" are not.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

int renameDlgItemVariable(CharacterSheet& sheet, DialogItem& item, const std::string& name) {
    const std::string old = textOrEmpty(item.name);
    if (name == old)
        return 1;
    // From "Str" to "STR" only the item's spelling changes: its variable stays, and the checks
    // below are skipped.
    if (equalTextNoCase(name, old)) {
        item.name = name;
        return 1;
    }
    if (!isLegalItemName(name)) {
        showMessage("Illegal name: '%s'", name.c_str());
        return 0;
    }
    if (!dialogItemKindHasVariable(item.kind) || !sheet.symbols) {
        item.name = name;
        return 1;
    }
    // Two items on one variable would overwrite each other's values.
    if (findOwnSymbol(*sheet.symbols, name)) {
        showMessage("Variable %s is already defined.", name.c_str());
        return 0;
    }
    ChangeCallback callback = nullptr;
    void* argument = nullptr;
    if (item.variable)
        getChangeCallback(item.variable, callback, argument);
    const std::string value = dialogItemShownValue(item);
    ExprSymbol* renamed = defineVariable(*sheet.symbols, name, value, callback, argument, nullptr);
    if (!renamed) {
        const std::string error = exprErrorText();
        showMessage("Unable to define variable %s with value %s: %s", name.c_str(), value.c_str(),
                    error.c_str());
        return 0;
    }
    if (item.variable)
        deleteSymbol(*sheet.symbols, item.variable);
    item.variable = renamed;
    item.name = name;
    // The list has its own pointer to the variable, which would otherwise still point to the
    // deleted one.
    if (item.list) {
        item.list->varName = name;
        item.list->variable = renamed;
    }
    return 1;
}
