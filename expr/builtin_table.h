#pragma once
// The table of built-in functions that formulas may call: name, id (the
// operand of the call instruction) and argument class (the call's opcode).

#include "expr/opcodes.h"

#include <string_view>

struct BuiltinEntry {
    const char* name;
    int id;
    // kOpBuiltin1, kOpBuiltin2, kOpBuiltin3, kOpBuiltin4 for one to four
    // arguments; kOpBuiltinCounted for a count written into the call.
    Opcode argumentClass;
};

// The entry of that name (ASCII letters compared without case), or null.
const BuiltinEntry* findBuiltin(std::string_view name);

// The entry of that id, or null.
const BuiltinEntry* findBuiltinById(int id);
