#pragma once
// The text built-ins: strlen, substr, strindex, dupstr, chrval, tolower,
// toupper, concat and replaceToken.

#include "expr/builtin_calls.h"

void addStringBuiltins(BuiltinFunctionTable& table);
