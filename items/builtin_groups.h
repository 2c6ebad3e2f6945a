#pragma once
// The groups of item built-ins, each in a file of its own; installItemBuiltins
// installs them all.

#include "expr/builtin_calls.h"

void installListBuiltins();
void installOptionBuiltins();
