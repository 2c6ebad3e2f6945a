#pragma once
// Which entry dialog edits a record: the dialog template and the family of
// dialog procedure that runs it. The entry dialogs themselves are window code.

#include <string>

struct ItemRecord;
struct SheetListRecord;

enum class EditDialogProcedure {
    none,     // no dialog could be chosen (reported)
    sublist,  // sublistDlg
    nameOnly, // editNameOnlyDlg
    univar,   // univarEditDlg
    script,   // edit mode 6: the item's script runs instead of a dialog
};

struct EditDialogChoice {
    std::string templateName;
    EditDialogProcedure procedure = EditDialogProcedure::none;
};

constexpr int kEditModeScript = 6;

// The item's own entry-dialog mode, or the list's default when that is 0.
int effectiveEditMode(const ItemRecord& item, const SheetListRecord* list);

// Chooses by kind and effective mode; forgets the item last asked about a
// refused value. A mode beyond 6 is an internal error, another kind
// "Undefined item type: %d"; both give none.
EditDialogChoice chooseEditDialog(const ItemRecord& item, const SheetListRecord* list);
