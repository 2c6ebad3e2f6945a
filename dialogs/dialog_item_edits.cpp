#include "dialogs/dialog_item_edits.h"

#include "core/expr/expr_errors.h"
#include "core/expr/symbol_table.h"
#include "core/messages.h"
#include "core/text_compare.h"
#include "sheet/character_sheet.h"

#include <cctype>
#include <cstdio>

namespace {

bool hasVariable(const DialogItem& item) {
    switch (item.kind) {
    case kDlgItemList:
    case kDlgItemFormula:
    case kDlgItemCheckbox:
    case kDlgItemEditVar:
    case kDlgItemComboBox:
    case kDlgItemButton:
    case kDlgItemDispBm:
        return true;
    default:
        return false;
    }
}

// The value a renamed variable starts from: what the item shows.
std::string renamedValue(const DialogItem& item) {
    switch (item.kind) {
    case kDlgItemList: {
        char text[64];
        std::snprintf(text, sizeof text, "%f", item.list ? item.list->total : 0.0);
        return text;
    }
    case kDlgItemCheckbox:
        return std::to_string(item.checkState);
    case kDlgItemButton:
        return "0";
    default:
        return textOrEmpty(item.text);
    }
}

} // namespace

bool isLegalItemName(std::string_view name) {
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
    if (equalTextNoCase(name, old)) {
        item.name = name;
        return 1;
    }
    if (!isLegalItemName(name)) {
        showMessage("Illegal name: '%s'", name.c_str());
        return 0;
    }
    if (!hasVariable(item) || !sheet.symbols) {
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
    const std::string value = renamedValue(item);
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
    if (item.list) {
        item.list->varName = name;
        item.list->variable = renamed;
    }
    return 1;
}
