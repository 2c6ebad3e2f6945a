#pragma once
// What the property dialog of a dialog item changes in the records: the
// name of the variable the item is bound to and the font it uses.

#include "sheet/dialog_records.h"

#include <string>
#include <string_view>

struct CharacterSheet;

// A variable name starts with a character other than a digit and holds
// letters, digits and "_" only.
bool isLegalItemName(std::string_view name);

// Gives the item's variable the new name: a variable of that name is
// defined from the value the item shows, with the old one's change
// callback, and the old one deleted; a list's record follows. A name that
// differs in case only is just stored. 0 after a message ("Illegal name:
// '%s'", "Variable %s is already defined.", "Unable to define variable %s
// with value %s: %s"), with the item unchanged.
int renameDlgItemVariable(CharacterSheet& sheet, DialogItem& item, const std::string& name);
