#pragma once
// The groups of item built-ins, each in a file of its own; installItemBuiltins
// installs them all.

#include "core/expr/builtin_calls.h"

// Installs the function under the name the built-in table gives it.
void installBuiltinByName(const char* name, BuiltinFunction function);

void installListBuiltins();
void installOptionBuiltins();
