#include "dialogs/new_dialog_item.h"

#include "core/host.h"
#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"

#include <cmath>

namespace {

constexpr const char* kNewVariableBase = "variable";

struct NewItemShape {
    int kind;
    double widthChars;  // in character widths, or pixels when fixedSize
    double heightChars; // in character heights
    int extraWidth;
    int extraHeight;
    bool fixedSize;
    const char* text; // null: none
    const char* name; // null: none; "" a unique variable name
    const char* formula;
};

// The shapes of new items. Heights of 1.5 characters are rounded; a button
// is as wide as its caption plus its margins.
constexpr NewItemShape kShapes[] = {
    {kDlgItemList, 20, 4, 0, 0, false, "0", "", "0"},
    {kDlgItemFormula, 6, 1, 0, 0, false, "0", "", "0"},
    {kDlgItemText, 8, 1, 0, 0, false, "Text", nullptr, nullptr},
    {kDlgItemCheckbox, 14, 1.5, 0, 0, false, "Checkbox", "", "0"},
    {kDlgItemEditText, 10, 1.5, 0, 1, false, "Edit Text", "Name", nullptr},
    {kDlgItemGroupBox, 12, 4, 0, 0, false, "Groupbox", nullptr, nullptr},
    {kDlgItemEditVar, 6, 1.5, 0, 1, false, "0", "", "0"},
    {kDlgItemComboBox, 10, 8, 0, 0, false, "0", "", "0"},
    {kDlgItemPicture, 60, 60, 0, 0, true, nullptr, "Picture", nullptr},
    {kDlgItemButton, 6, 1, 24, 12, false, "Button", "", "0"},
    {kDlgItemDispBm, 60, 60, 0, 0, true, "1", "", "1"},
};

const NewItemShape* shapeOf(int kind) {
    for (const NewItemShape& shape : kShapes)
        if (shape.kind == kind)
            return &shape;
    return nullptr;
}

int16_t scaled(double count, int unit, int extra) {
    return static_cast<int16_t>(std::lround(count * unit) + extra);
}

} // namespace

std::string uniqueVariableName(const SymbolTable& symbols, const std::string& base) {
    if (!findOwnSymbol(symbols, base))
        return base;
    // Every symbol can take at most one number, so one past the table's size
    // is always free.
    for (int number = 0;; ++number) {
        std::string name = base + std::to_string(number);
        if (!findOwnSymbol(symbols, name))
            return name;
    }
}

std::unique_ptr<DialogItem> makeNewDlgItem(CharacterSheet& sheet, SheetDialogRecord& dialog,
                                           int dialogIndex, int kind, int x, int y) {
    const NewItemShape* shape = shapeOf(kind);
    if (!shape) {
        showMessage("Missing case in addDlgItem");
        return nullptr;
    }
    auto item = std::make_unique<DialogItem>();
    item->kind = kind;
    item->sheet = &sheet;
    item->dialog = &dialog;
    item->dialogIndex = static_cast<int16_t>(dialogIndex);
    item->alignment = kAlignLeft;
    item->x = static_cast<int16_t>(x);
    item->y = static_cast<int16_t>(y);
    if (shape->fixedSize) {
        item->width = static_cast<int16_t>(shape->widthChars);
        item->height = static_cast<int16_t>(shape->heightChars);
    } else {
        item->width = scaled(shape->widthChars, dialog.charWidth, shape->extraWidth);
        item->height = scaled(shape->heightChars, dialog.charHeight, shape->extraHeight);
    }
    if (shape->text)
        item->text = std::string(shape->text);
    if (shape->name && *shape->name)
        item->name = std::string(shape->name);
    if (kind == kDlgItemComboBox)
        item->comboEntries = std::string("Value;0");
    if (!shape->formula || !sheet.symbols)
        return item;

    const std::string name = uniqueVariableName(*sheet.symbols, kNewVariableBase);
    item->name = name;
    item->variable =
        defineVariable(*sheet.symbols, name, shape->formula, nullptr, nullptr, nullptr);
    if (!item->variable) {
        showMessage("Can't define variable %s", name.c_str());
        item->name.reset();
        return nullptr;
    }
    if (kind == kDlgItemList) {
        item->list = std::make_unique<SheetListRecord>();
        item->list->sheet = &sheet;
        item->list->flags |= kListReadOrAdded;
        item->list->name = "List Name";
        // As a list read without a prompt gets it, so that a saved list reads back the same.
        item->list->totalPrompt = "Total";
        item->list->varName = name;
        item->list->variable = item->variable;
    }
    return item;
}
