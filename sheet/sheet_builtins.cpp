#include "sheet/sheet_builtins.h"

#include "expr/builtin_arguments.h"
#include "expr/propagation.h"
#include "sheet/dialog_fields.h"
#include "sheet/file_builtins.h"
#include "sheet/game_systems.h"

namespace {

// The shared variables of the sheet's game system; null without a sheet,
// game system or table.
SymbolTable* gameSystemTable(const BuiltinCall& call) {
    if (call.sheet == nullptr || call.sheet->gameSystem == nullptr)
        return nullptr;
    return call.sheet->gameSystem->symbolTable.get();
}

// The game system's variable the first argument names; null when the name is
// no text or there is no table to hold it.
ExprSymbol* gameSystemVariable(const BuiltinCall& call, SymbolTable*& table) {
    table = gameSystemTable(call);
    if (table == nullptr || !call.arguments[0].isString())
        return nullptr;
    return findOrDefineVariable(*table, call.arguments[0].string());
}

int builtinGetglobal(BuiltinCall& call) {
    SymbolTable* table = nullptr;
    if (ExprSymbol* variable = gameSystemVariable(call, table))
        getVariableValue(variable, call.result);
    return kExprOk;
}

int builtinSetglobal(BuiltinCall& call) {
    SymbolTable* table = nullptr;
    ExprSymbol* variable = gameSystemVariable(call, table);
    bool assigned =
        variable != nullptr && setVariableValue(*table, variable, call.arguments[1]) == 0;
    call.result = ExprValue(assigned ? 1 : 0);
    return kExprOk;
}

int builtinDialogfieldvalue(BuiltinCall& call) {
    if (int code = textArguments(call, 0, 2))
        return code;
    if (call.sheet == nullptr)
        return kExprOk;
    call.result =
        getDialogFieldValue(*call.sheet, call.arguments[0].string(), call.arguments[1].string())
            .value_or(ExprValue());
    return kExprOk;
}

} // namespace

void installSheetBuiltins() {
    installBuiltinFunction("dialogfieldvalue", builtinDialogfieldvalue);
    installBuiltinFunction("getglobal", builtinGetglobal);
    installBuiltinFunction("setglobal", builtinSetglobal);
    installFileBuiltins();
}
