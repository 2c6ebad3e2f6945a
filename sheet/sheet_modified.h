#pragma once
// The modified flag of a sheet and the kinds of change that set it. A change
// that cannot be undone empties the undo history; the undoable kinds keep it.

struct CharacterSheet;

enum SheetChangeKind : int {
    kChangePlain = 1, // also clearing the flag after a load or save
    kChangeDialogDesign = 2,
    kChangeDialogSize = 4,
    kChangeOneItem = 5,
    kChangeItems = 6,
    kChangeDialogField = 7,
    kChangeDialogFields = 8,
};

bool isUndoableChange(int changeKind);

// Sets (on non-zero) or clears the flag; data is not consulted. A null sheet
// is left alone.
void setSheetModified(CharacterSheet* sheet, int on, const void* data, int changeKind);

// setSheetModified with a plain change.
void markSheetModified(CharacterSheet* sheet, int on);
