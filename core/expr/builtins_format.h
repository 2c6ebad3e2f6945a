#pragma once
// The format built-in: a format text with "%" conversions filled from the
// values that follow it.

#include "core/expr/builtin_calls.h"

void addFormatBuiltin(BuiltinFunctionTable& table);
