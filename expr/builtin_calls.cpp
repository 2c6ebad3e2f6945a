/*
 * Runs built-ins through one table indexed by id. The groups fill it on first use,
 * installBuiltinFunction changes single places in it later, and callBuiltin turns a negative
 * result into the current expression error.
 */
#include "expr/builtin_calls.h"

#include "expr/builtin_table.h"

#include "expr/builtins_arrays.h"
#include "expr/builtins_format.h"
#include "expr/builtins_numeric.h"
#include "expr/builtins_patterns.h"
#include "expr/builtins_storage.h"
#include "expr/builtins_strings.h"
#include "expr/expr_errors.h"

namespace {

// Every group fills its own ids here; an id that no group fills stays null
// and its call fails.
BuiltinFunctionTable buildFunctionTable() {
    BuiltinFunctionTable table{};
    addNumericBuiltins(table);
    addStringBuiltins(table);
    addFormatBuiltin(table);
    addPatternBuiltins(table);
    addArrayBuiltins(table);
    addStorageBuiltins(table);
    return table;
}

BuiltinFunctionTable& functionTable() {
    static BuiltinFunctionTable table = buildFunctionTable();
    return table;
}

} // namespace

const BuiltinFunctionTable& builtinFunctions() {
    return functionTable();
}

void installBuiltinFunction(const char* name, BuiltinFunction function) {
    // Fetching the table first lets the groups fill it if they have not yet, so they cannot
    // overwrite the function installed here.
    if (const BuiltinEntry* entry = findBuiltin(name))
        functionTable()[entry->id] = function;
}

int callBuiltin(int id, BuiltinCall& call) {
    // The range test must come first, because the test for a missing function indexes the table.
    if (id < 0 || id >= kBuiltinIdCount || !builtinFunctions()[id])
        return setExprError(kErrInternal);
    int code = builtinFunctions()[id](call);
    return code < 0 ? setExprError(code) : code;
}
