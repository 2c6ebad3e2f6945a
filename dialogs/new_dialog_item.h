#pragma once
// A new item placed in a dialog in design mode: its size in the dialog's
// character units, its texts and the variable it is bound to.

#include "sheet/dialog_records.h"

#include <memory>
#include <string>

struct CharacterSheet;
struct SymbolTable;

// The base itself when no symbol has it, else the base followed by the
// first number from 0 up that no symbol has.
std::string uniqueVariableName(const SymbolTable& symbols, const std::string& base);

// A new item of the kind with its top-left corner at x, y, its variable
// defined in the sheet's table; null after "Can't define variable %s" or
// "Missing case in addDlgItem", with nothing left defined. The item is not
// yet in the dialog's chain.
std::unique_ptr<DialogItem> makeNewDlgItem(CharacterSheet& sheet, SheetDialogRecord& dialog,
                                           int dialogIndex, int kind, int x, int y);
