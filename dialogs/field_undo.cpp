/*
 * Commits an edited control and keeps what is needed to go back. The undo action is built first,
 * then the value is set, and the action is recorded only when the item's text really changed; undo
 * later takes the same path through setDlgItemValue.
 */
#include "dialogs/field_undo.h"

#include "dialogs/dlg_item_value.h"
#include "dialogs/edit_control_text.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"

namespace {

std::string textBeforeChange(CharacterSheet& sheet, DialogItem& item) {
    // Undo reads the saved text as typed input, so it has to be in the displayed form.
    if (item.kind == kDlgItemEditVar && hasText(item.displayFormat))
        return getDlgItemDisplayText(sheet, item);
    return textOrEmpty(item.text);
}

} // namespace

FieldUndoAction::FieldUndoAction(CharacterSheet& sheet, DialogItem& item)
    : item_(item), savedText_(textBeforeChange(sheet, item)) {}

int FieldUndoAction::undo(CharacterSheet& sheet) {
    const int result = setDlgItemValue(sheet, item_, savedText_, true, true, nullptr);
    restoreEditControlText(sheet, item_);
    return result;
}

int commitEditedText(CharacterSheet& sheet, DialogItem& item, const std::string& controlText,
                     bool* refused) {
    bool wasRefused = false;
    if (refused)
        *refused = false;
    if (!item.hasFlag(kDlgItemEdited))
        return 1;
    auto action = std::make_unique<FieldUndoAction>(sheet, item);
    const ItemText before = item.text;
    // Read before the value is set, as setDlgItemValue marks the sheet modified.
    const bool wasModified = (sheet.flags & kSheetModified) != 0;
    const int result = setDlgItemValue(sheet, item, controlText, true, true, &wasRefused);
    if (refused)
        *refused = wasRefused;
    if (result == 1 && !wasRefused && item.text != before &&
        recordUndo(sheet, kChangeDialogField, std::move(action)))
        // Undo gives back the state from before the change, not after it.
        sheet.undoStack->entries.back().sheetWasModified = wasModified;
    return result;
}
