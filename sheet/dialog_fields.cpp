/*
 * Finds a dialog of a sheet by name, then a field in it, and turns the field's state into an
 * expression value. Names compare without case and the first match wins. A missing dialog or
 * field, or a kind that has no value, gives nothing.
 */
#include "sheet/dialog_fields.h"

#include "core/text_compare.h"
#include "expr/symbol_table.h"
#include "sheet/combo_entries.h"

#include <string>

SheetDialogRecord* findDialogByName(CharacterSheet& sheet, std::string_view name) {
    for (int i = 0; i < sheet.dialogCount && i < kMaxSheetDialogs; ++i)
        if (equalTextNoCase(sheet.dialogs[i].name, name))
            return &sheet.dialogs[i];
    return nullptr;
}

DialogItem* findDialogField(SheetDialogRecord& dialog, std::string_view name) {
    for (DialogItem* item = dialog.firstItem.get(); item != nullptr; item = item->next.get())
        if (equalTextNoCase(textOrEmpty(item->name), name))
            return item;
    return nullptr;
}

std::optional<ExprValue> getDialogFieldValue(CharacterSheet& sheet, std::string_view dialogName,
                                             std::string_view fieldName) {
    SheetDialogRecord* dialog = findDialogByName(sheet, dialogName);
    DialogItem* field = dialog != nullptr ? findDialogField(*dialog, fieldName) : nullptr;
    if (field == nullptr)
        return std::nullopt;
    switch (field->kind) {
    case kDlgItemCheckbox:
        return ExprValue(static_cast<int32_t>(field->checkState));
    case kDlgItemEditText:
        return ExprValue(textOrEmpty(field->text));
    case kDlgItemEditVar: {
        // A field with no variable still gives a value, the default one, rather than nothing.
        ExprValue value;
        if (field->variable != nullptr)
            getVariableValue(field->variable, value);
        return value;
    }
    case kDlgItemComboBox:
        // A selection that matches no entry, such as -1, gives an empty string.
        return ExprValue(getComboEntryValue(textOrEmpty(field->comboEntries), field->selectedEntry)
                             .value_or(std::string()));
    case kDlgItemPicture:
        // The size is given as text: a picture 64 wide and 32 high yields "64x32".
        return ExprValue(std::to_string(getPictureWidth(field->picture)) + "x" +
                         std::to_string(getPictureHeight(field->picture)));
    default:
        return std::nullopt;
    }
}
