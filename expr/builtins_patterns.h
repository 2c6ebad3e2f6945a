#pragma once
// The built-ins that walk a text for a pattern (plain, or a regular
// expression between slashes): split and replaceString.

#include "expr/builtin_calls.h"

void addPatternBuiltins(BuiltinFunctionTable& table);
