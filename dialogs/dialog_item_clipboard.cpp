#include "dialogs/dialog_item_clipboard.h"

#include "core/expr/symbol_table.h"
#include "core/messages.h"
#include "dialogs/new_dialog_item.h"
#include "sheet/character_sheet.h"

#include <string>

namespace {

std::vector<std::unique_ptr<DialogItem>> heldItems;

bool bindsVariable(int kind) {
    switch (kind) {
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

std::string pastedValue(const DialogItem& item) {
    switch (item.kind) {
    case kDlgItemCheckbox:
        return std::to_string(item.checkState);
    case kDlgItemButton:
        return "0";
    default:
        return textOrEmpty(item.text);
    }
}

} // namespace

std::unique_ptr<DialogItem> duplicateDialogItem(const DialogItem& item) {
    if (item.kind == kDlgItemList)
        return nullptr;
    auto copy = std::make_unique<DialogItem>();
    copy->kind = item.kind;
    copy->alignment = item.alignment;
    copy->checkState = item.checkState;
    copy->x = item.x;
    copy->y = item.y;
    copy->width = item.width;
    copy->height = item.height;
    copy->itemFlags = item.itemFlags & ~(kDlgItemSelected | kDlgItemNumbered | kDlgItemEdited |
                                         kDlgItemScriptRunning | kDlgItemShowsDefaultFont);
    copy->name = item.name;
    copy->text = item.text;
    copy->defaultText = item.defaultText;
    copy->checkExp = item.checkExp;
    copy->checkMsg = item.checkMsg;
    copy->script = item.script;
    copy->fontIndex = item.fontIndex;
    copy->fontExp = item.fontExp;
    copy->backColor = item.backColor;
    copy->displayFormat = item.displayFormat;
    copy->inputFormula = item.inputFormula;
    copy->comboEntries = item.comboEntries;
    copy->selectedEntry = item.selectedEntry;
    if (item.kind == kDlgItemPicture && !copyPicture(item.picture, copy->picture))
        return nullptr;
    copy->bitmapFile = item.bitmapFile;
    copy->pressedBitmapFile = item.pressedBitmapFile;
    copy->pictureNames = item.pictureNames;
    return copy;
}

void putDialogItemsOnClipboard(std::vector<std::unique_ptr<DialogItem>> items) {
    heldItems = std::move(items);
}

std::vector<std::unique_ptr<DialogItem>> getClipboardDialogItemsCopy() {
    std::vector<std::unique_ptr<DialogItem>> copies;
    for (const auto& item : heldItems)
        if (auto copy = duplicateDialogItem(*item))
            copies.push_back(std::move(copy));
    return copies;
}

bool clipboardHoldsDialogItems() {
    return !heldItems.empty();
}

int bindPastedDialogItem(CharacterSheet& sheet, SheetDialogRecord& dialog, int dialogIndex,
                         DialogItem& item) {
    item.sheet = &sheet;
    item.dialog = &dialog;
    item.dialogIndex = static_cast<int16_t>(dialogIndex);
    if (!bindsVariable(item.kind) || !sheet.symbols)
        return 1;
    const std::string name = uniqueVariableName(*sheet.symbols, textOrEmpty(item.name));
    item.variable =
        defineVariable(*sheet.symbols, name, pastedValue(item), nullptr, nullptr, nullptr);
    if (!item.variable) {
        showMessage("Can't define control variable %s", name.c_str());
        return 0;
    }
    item.name = name;
    return 1;
}
