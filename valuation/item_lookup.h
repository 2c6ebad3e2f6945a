#pragma once
// The look-up that lets formulas evaluated on behalf of one item read its
// properties and options as "@name". Callers bracket their evaluations with
// pushItemLookup and popItemLookup and set the item (and option) before
// each; look-ups nest.

#include "expr/expr_value.h"

#include <string>
#include <string_view>

struct CharacterSheet;
struct ItemRecord;
struct OptionRecord;
struct SymbolTable;

// Makes the sheet and table current and installs the "@" resolver on the
// table, keeping the one it replaces for names it does not know.
void pushItemLookup(CharacterSheet* sheet, SymbolTable* table);

// The item and option that "@" names read; either may be null.
void setLookupItem(ItemRecord* item, const OptionRecord* option);

// Puts the replaced resolver back and returns to the previous look-up with
// no item or option set. A pop without a push is an internal error.
void popItemLookup();

// The property of that name (name without the "@"), else the option by that
// name or one that begins with it, else what the replaced resolver answers.
// 1 with the value filled, or 0.
int resolveAtName(ItemRecord& item, std::string_view name, ExprValue& value);
