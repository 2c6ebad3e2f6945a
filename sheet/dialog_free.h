#pragma once
// Releasing the dialogs of a sheet. Records free their memory themselves;
// what is left is the variables they bound in the sheet's symbol table,
// which go first. The table may be null (a sheet read without one).

#include "sheet/dialog_records.h"

#include <memory>

struct SymbolTable;

// Deletes the item's variable and, for a list item, the variables of its
// list and of every item in it, then frees the item (detached from its
// chain).
void freeDialogItem(SymbolTable* symbols, std::unique_ptr<DialogItem> item);
// The same for a whole chain; the head is left empty.
void freeDialogItems(SymbolTable* symbols, std::unique_ptr<DialogItem>& first);
// Frees the dialog's items with their variables and leaves the record empty.
void freeDialogRecord(SymbolTable* symbols, SheetDialogRecord& dialog);
