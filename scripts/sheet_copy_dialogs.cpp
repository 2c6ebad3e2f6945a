// Dialog fields into a new sheet: values by field name, the lists that
// dialogs hold item by item, and dialog positions.

#include "scripts/sheet_copy.h"

#include "core/host.h"
#include "dialogs/checkbox_value.h"
#include "dialogs/combo_selection.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/dlg_item_value.h"
#include "dialogs/skin_pictures.h"
#include "itemtree/list_find.h"
#include "itemtree/sheet_view.h"
#include "scripts/script_state.h"
#include "sheet/character_sheet.h"
#include "sheet/combo_entries.h"
#include "sheet/dialog_fields.h"
#include "sheet/game_systems.h"
#include "valuation/list_totals.h"

#include <cstdio>
#include <filesystem>

namespace {

// Copies one list held by an old dialog into the new sheet's list of the same name. asScriptError
// changes only how a failure is reported: through scriptError for a script command, otherwise
// through showMessage.
bool copyDialogList(CharacterSheet& newSheet, CharacterSheet& oldSheet, SheetListRecord& oldList,
                    bool asScriptError) {
    DataSheetCategory* category =
        newSheet.gameSystem != nullptr && !oldList.category.empty()
            ? findGameSystemCategory(*newSheet.gameSystem, oldList.category, true)
            : nullptr;
    // A list that names no category holds items that are their own masters.
    if (category == nullptr && !oldList.category.empty()) {
        if (asScriptError)
            scriptError("Can't find selection list for '%s'", oldList.name.c_str());
        else
            showMessage("Can't find selection list for '%s'", oldList.name.c_str());
        return false;
    }
    SheetListRecord* newList =
        oldList.name.empty() ? nullptr : findListByName(&newSheet, oldList.name);
    if (newList == nullptr) {
        if (asScriptError)
            scriptError("Can't find list '%s' in new character sheet", oldList.name.c_str());
        else
            showMessage("Can't find list '%s' in new character sheet", oldList.name.c_str());
        return false;
    }
    // Without a view there is no list box to keep in step, and the items go into the list record
    // alone.
    ItemListBox* listBox =
        newSheet.view != nullptr ? newSheet.view->listBoxOfList(*newList, false) : nullptr;
    if (!copyItemChain(category, newSheet, newList, listBox, oldSheet, oldList.firstItem.get(),
                       nullptr, 0))
        return false;
    // The total is worked out once, after the whole chain is in, and is not reached when the chain
    // fails.
    computeListTotal(newSheet, *newList);
    return true;
}

// The walk over one old dialog's fields; a kind mismatch is reported and
// passed over, a missing list stops it.
bool copyFields(CharacterSheet& newSheet, CharacterSheet& oldSheet, SheetDialogRecord& oldDialog,
                SheetDialogRecord* newDialog, bool clearChanged, bool asScriptError) {
    for (DialogItem* field = oldDialog.firstItem.get(); field; field = field->next.get()) {
        // Lists are handled before the checks on the field's name and the new dialog, because they
        // are looked up by name in the whole new sheet. An old dialog with no counterpart can
        // therefore still pass on its lists.
        if (field->kind == kDlgItemList) {
            if (field->list && !copyDialogList(newSheet, oldSheet, *field->list, asScriptError))
                return false;
            continue;
        }
        if (!hasText(field->name) || newDialog == nullptr)
            continue;
        // A field that the new dialog no longer has is dropped without a message.
        DialogItem* newField = findDialogField(*newDialog, *field->name);
        if (newField == nullptr)
            continue;
        // The result is not looked at, so one field that cannot be carried over does not keep the
        // later ones from being copied.
        copyDlgItem(newSheet, oldSheet, *field, *newDialog, *newField);
        // A sheet-wide copy leaves its fields unmarked as edited; the script command passes false
        // and keeps whatever mark the copy left.
        if (clearChanged)
            newField->itemFlags &= ~kDlgItemEdited;
    }
    return true;
}

} // namespace

int copySheetDialogs(CharacterSheet& newSheet, CharacterSheet& oldSheet) {
    // The second bound stops the walk at kMaxSheetDialogs even if the stored count is larger.
    for (int i = 0; i < oldSheet.dialogCount && i < kMaxSheetDialogs; ++i) {
        SheetDialogRecord& oldDialog = oldSheet.dialogs[static_cast<std::size_t>(i)];
        SheetDialogRecord* newDialog = findDialogByName(newSheet, oldDialog.name);
        if (newDialog != nullptr) {
            newDialog->x = oldDialog.x;
            newDialog->y = oldDialog.y;
            keepWindowOpenFlag(newDialog->flags, oldDialog.flags, kDialogWindowOpen);
        }
        // A failing list ends the copy here, with the dialogs before it already filled and placed.
        if (!copyFields(newSheet, oldSheet, oldDialog, newDialog, true, false))
            return 0;
    }
    return 1;
}

int copyDialogFields(CharacterSheet& oldSheet, CharacterSheet& newSheet,
                     SheetDialogRecord& oldDialog, std::string_view newDialogName) {
    SheetDialogRecord* newDialog = findDialogByName(newSheet, newDialogName);
    return copyFields(newSheet, oldSheet, oldDialog, newDialog, false, true) ? 1 : 0;
}

// Most kinds travel as text: the old value is written out by kind and read back by
// setDlgItemFromText, the same path a script assignment takes. The kinds must match, since the
// text is formed for the old kind but read by the new one.
int copyDlgItem(CharacterSheet& newSheet, CharacterSheet& /*oldSheet*/, DialogItem& oldField,
                SheetDialogRecord& newDialog, DialogItem& newField) {
    if (oldField.kind != newField.kind) {
        showMessage("Old and new character sheets are not compatible: the type of '%s' in "
                    "dialog '%s' is different.",
                    textOrEmpty(newField.name).c_str(), newDialog.name.c_str());
        return 0;
    }
    std::string text;
    switch (oldField.kind) {
    case kDlgItemCheckbox:
        text = std::to_string(oldField.checkState);
        break;
    case kDlgItemEditText:
    case kDlgItemEditVar:
        text = textOrEmpty(oldField.text);
        break;
    case kDlgItemComboBox:
        // The choice travels as its label and not as its index, because the template may have
        // reordered the entries: a label at index 2 in the old box may be at index 0 in the new
        // one. An index without a label gives empty text.
        text = getComboEntryLabel(textOrEmpty(oldField.comboEntries), oldField.selectedEntry)
                   .value_or(std::string());
        break;
    case kDlgItemPicture:
        // A picture is copied from record to record, as the text path below would expect a file
        // name.
        return copyPicture(oldField.picture, newField.picture);
    case kDlgItemList:
        showMessage("Bad case in copyDlgItem");
        return 1;
    // Formulas, static texts and group boxes keep the empty text, which setDlgItemFromText accepts
    // for them without changing anything.
    default:
        break;
    }
    return setDlgItemFromText(newSheet, newDialog, newField, text);
}

int setDlgItemFromText(CharacterSheet& sheet, SheetDialogRecord& /*dialog*/, DialogItem& field,
                       const std::string& text) {
    switch (field.kind) {
    case kDlgItemFormula:
    case kDlgItemText:
    case kDlgItemGroupBox:
        // These kinds hold nothing a user enters, so assigning to them succeeds and does nothing.
        return 1;
    case kDlgItemCheckbox:
        return setCheckboxValue(sheet, field, text);
    case kDlgItemEditText:
    case kDlgItemEditVar: {
        const int result = setDlgItemValue(sheet, field, text, true, false, nullptr);
        if (field.kind == kDlgItemEditText) {
            // Controls exist only for some fields at a given time; when they do, the new text is
            // shown and the edited mark removed, since the value has already been stored above.
            if (DialogItemControls* controls = itemControls(field)) {
                controls->showControlText(field, text, false);
                field.itemFlags &= ~kDlgItemEdited;
            }
        }
        return result;
    }
    case kDlgItemComboBox:
        return selectComboEntryByLabel(sheet, field, text);
    case kDlgItemPicture: {
        std::error_code error;
        // The error_code form does not throw for a path that cannot be examined; it answers false
        // and ends in the same message as a missing file.
        if (!std::filesystem::is_regular_file(text, error)) {
            scriptError("The file %s does not exist. Cannot assign picture.", text.c_str());
            return 0;
        }
        // Loading into a local record first leaves the field's present picture untouched when the
        // file cannot be read.
        PictureRecord picture;
        if (!loadPictureFile(text, picture)) {
            scriptError("Cannot read image file '%s' to assign picture.", text.c_str());
            return 0;
        }
        field.picture = std::move(picture);
        return 1;
    }
    default:
        return 0;
    }
}
