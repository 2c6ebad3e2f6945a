#pragma once
// The built-ins over array variables: sizeof, addelement, removeelement,
// removeallelements, sortelements, setelement, index, and the key/value
// arrays of lookup, getassoc and putassoc.

#include "expr/builtin_calls.h"

void addArrayBuiltins(BuiltinFunctionTable& table);
