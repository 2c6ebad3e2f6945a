/*
 * Gives formulas the getfilevalue function, which fetches a variable of a sheet file through the
 * sheet cache.
 */
#include "sheetfile/file_value_builtin.h"

#include "expr/builtin_calls.h"
#include "expr/expr_errors.h"
#include "sheetfile/sheet_cache.h"

namespace {

// (file, variable): a missing file or variable gives integer 0.
int builtinGetFileValue(BuiltinCall& call) {
    // Both arguments must be usable as text; the second is not tried when the first fails.
    if (!forceString(call.arguments[0]) || !forceString(call.arguments[1]))
        return kErrWrongTypeForIndex;
    if (!getCachedSheet(call.sheet, call.arguments[0].string(), call.arguments[1].string(),
                        call.result))
        return kErrNoMemory;
    return kExprOk;
}

} // namespace

void installFileValueBuiltin() {
    installBuiltinFunction("getfilevalue", builtinGetFileValue);
}
