#pragma once
// The built-in variables that "@" names in formulas read. They belong to the
// text filters, which sit above the expression language: the filters install
// their lookup at start-up, and without one every "@" name is unknown.

#include "expr/expr_value.h"

#include <string>

struct CharacterSheet;

// 1 with the value filled when the name (without the "@") is a built-in
// variable whose value could be made for the sheet, else 0.
using BuiltinVariableLookup = int (*)(CharacterSheet* sheet, const std::string& name,
                                      ExprValue& value);

// Installs the lookup; returns the previous one. None: every name is unknown.
BuiltinVariableLookup setBuiltinVariableLookup(BuiltinVariableLookup lookup);

// Asks the installed lookup; 0 when none is installed.
int getBuiltinVariable(CharacterSheet* sheet, const std::string& name, ExprValue& value);
