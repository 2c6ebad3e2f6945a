/*
 * Makes the sheet's built-in functions known to formulas through installSheetBuiltins.
 */
#include "sheet/sheet_seams.h"

#include "sheet/sheet_builtins.h"

void installSheetSeams() {
    installSheetBuiltins();
}
