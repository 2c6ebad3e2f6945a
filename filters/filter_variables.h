#pragma once
// The built-in variables of text filters, also read by "@" names in formulas
// once installed.

#include "core/expr/expr_value.h"

#include <string>

struct CharacterSheet;

// 1 with the value filled when the name (ASCII letters without case) is a
// built-in variable whose value could be made, else 0.
int getBuiltinFilterVariable(CharacterSheet* sheet, const std::string& name, ExprValue& value);

// Makes "@" names in formulas read these variables; called at start-up.
void installBuiltinFilterVariables();
