#pragma once
// The format built-in: a format text with "%" conversions filled from the
// values that follow it.

#include "expr/builtin_calls.h"

void addFormatBuiltin(BuiltinFunctionTable& table);
