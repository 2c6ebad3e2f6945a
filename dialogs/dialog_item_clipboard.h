#pragma once
// The dialog-item clipboard of design mode: copies of items held by the
// program while the system clipboard carries the "VornDlgItemFormat" mark.

#include "sheet/dialog_records.h"

#include <memory>
#include <vector>

struct CharacterSheet;

// A copy of the item with its texts, place, font and kind data (a list
// field's list with all its records), bound to no variable, control or
// window; null when memory ran out.
std::unique_ptr<DialogItem> duplicateDialogItem(const DialogItem& item);

// Keeps the items, replacing what the clipboard held.
void putDialogItemsOnClipboard(std::vector<std::unique_ptr<DialogItem>> items);
// Fresh copies of what the clipboard holds, in order.
std::vector<std::unique_ptr<DialogItem>> getClipboardDialogItemsCopy();
bool clipboardHoldsDialogItems();

// Binds a pasted copy to the dialog: an item with a variable gets one of a
// name made unique from its own, defined from the value it shows. 0 after
// "Can't define control variable %s".
int bindPastedDialogItem(CharacterSheet& sheet, SheetDialogRecord& dialog, int dialogIndex,
                         DialogItem& item);
