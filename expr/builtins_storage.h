#pragma once
// The built-ins that keep values outside a formula in the run's own table or
// read the program's folders: the named maps (putmap, getmap, listmap,
// clearmap), setvariable and getsourcedir.

#include "expr/builtin_calls.h"

void addStorageBuiltins(BuiltinFunctionTable& table);
