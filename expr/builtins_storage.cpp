/*
 * Connects formula calls to values that outlive the formula: maps and variables held in the call's
 * table, and the shell's source folder. The map functions first have their names and keys made
 * into texts by textArguments and then hand over to the value table. Where a call returns
 * something, it is written straight into call.result.
 */
#include "expr/builtins_storage.h"

#include "core/source_files.h"
#include "expr/builtin_arguments.h"
#include "expr/propagation.h"
#include "expr/value_table.h"

namespace {

// Only the map name and the key are made texts; the value is passed on in the kind it has. No
// result is set.
int builtinPutmap(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 2))
        return code;
    putMapValue(call.table, call.arguments[0].string(), call.arguments[1].string(),
                call.arguments[2]);
    return kExprOk;
}

int builtinGetmap(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 2))
        return code;
    getMapValue(call.table, call.arguments[0].string(), call.arguments[1].string(), call.result);
    return kExprOk;
}

int builtinListmap(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 2))
        return code;
    listMapKeys(call.table, call.arguments[0].string(), call.arguments[1].string(), call.result);
    return kExprOk;
}

int builtinClearmap(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 1))
        return code;
    clearMapValues(call.table, call.arguments[0].string());
    return kExprOk;
}

// Failure to define or assign the variable is not an error of the formula: the result is 1 or 0,
// so the formula can test it and go on.
int builtinSetvariable(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 1))
        return code;
    ExprSymbol* variable = findOrDefineVariable(call.table, call.arguments[0].string());
    // The null test must come first, as it keeps setVariableValue from being called without a
    // variable.
    bool assigned =
        variable != nullptr && setVariableValue(call.table, variable, call.arguments[1]) == 0;
    call.result = ExprValue(assigned ? 1 : 0);
    return kExprOk;
}

int builtinGetsourcedir(BuiltinCall& call) {
    call.result = ExprValue(shellDirectories().source);
    return kExprOk;
}

} // namespace

void addStorageBuiltins(BuiltinFunctionTable& table) {
    table[51] = builtinGetsourcedir;
    table[57] = builtinSetvariable;
    table[66] = builtinGetmap;
    table[67] = builtinPutmap;
    table[68] = builtinListmap;
    table[72] = builtinClearmap;
}
