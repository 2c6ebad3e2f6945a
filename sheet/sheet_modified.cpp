/*
 * Keeps a sheet's modified flag in step with its undo history: a change of a kind that cannot be
 * undone empties the history before the flag is set or cleared.
 */
#include "sheet/sheet_modified.h"

#include "sheet/character_sheet.h"
#include "sheet/undo_history.h"

bool isUndoableChange(int changeKind) {
    return changeKind == kChangeDialogDesign ||
           (changeKind >= kChangeDialogSize && changeKind <= kChangeDialogFields);
}

void setSheetModified(CharacterSheet* sheet, int on, const void* /*data*/, int changeKind) {
    if (!sheet)
        return;
    // This does not depend on the flag's new value, so markSheetModified(sheet, 0) empties the
    // history too.
    if (!isUndoableChange(changeKind) && sheet->undoStack)
        discardUndoEntries(*sheet->undoStack);
    if (on)
        sheet->flags |= kSheetModified;
    else
        sheet->flags &= ~kSheetModified;
}

void markSheetModified(CharacterSheet* sheet, int on) {
    setSheetModified(sheet, on, nullptr, kChangePlain);
}
