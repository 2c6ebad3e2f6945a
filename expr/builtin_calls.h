#pragma once
// Dispatch of the built-in functions of formulas by their id. Each group of
// built-ins (numeric, strings, arrays and maps, items, options, defaults)
// lives in a file of its own with one entry point that fills the group's ids
// in the table below; builtin_calls.cpp calls those entry points once.

#include "expr/symbol_table.h"

#include <array>

// Ids run from 0 to 74.
constexpr int kBuiltinIdCount = 75;

// What a built-in sees of the run that calls it.
struct BuiltinCall {
    SymbolTable& table;
    // The popped arguments, the first written first. The function may convert
    // them in place or move one into the result; the caller frees them after.
    ExprValue* arguments;
    int argumentCount;     // also the count of a counted built-in
    ExprValue result;      // integer 0 until the function sets it
    ItemRecord* item;      // runningItem, else the table's current item; may be null
    CharacterSheet* sheet; // the table's owner; may be null
};

// 0 with the result set, or a negative error code (left via setExprError).
using BuiltinFunction = int (*)(BuiltinCall& call);

using BuiltinFunctionTable = std::array<BuiltinFunction, kBuiltinIdCount>;

// The function of every id that is built; null for the others.
const BuiltinFunctionTable& builtinFunctions();

// Built-ins that need records of a higher library (items, sheets, dialogs)
// are installed by that library at start-up, before any formula is decoded:
// decoded code binds the function it finds then.
// The built-in is named as formulas call it; a name the table does not know
// installs nothing.
void installBuiltinFunction(const char* name, BuiltinFunction function);

// Runs the built-in of that id; an id outside the table or one whose function
// does not exist fails with -26.
int callBuiltin(int id, BuiltinCall& call);
