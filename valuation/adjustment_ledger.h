#pragma once
// Undoing the formula changes of adjustments. A '*', '/' or '=' adjustment
// replaces a variable's formula; the formula it replaced is kept, per
// variable and adjusting item, so that removing the item brings it back
// instead of freezing the variable at a constant. Layers stack in the order
// they were applied; removing one from the middle restores the formula under
// it and applies the ones above again.

#include "sheet/formula_layers.h"

#include <string>
#include <string_view>

struct CharacterSheet;
struct ItemRecord;

SavedFormula captureFormula(const ExprSymbol& variable);

// Gives the variable a formula made by the operator: '=' the expression
// itself, '*' and '/' the current value times or divided by the
// parenthesized expression. 0, or -1 with the expression error set.
int applyFormulaOperator(SymbolTable& table, ExprSymbol& variable, char op,
                         const std::string& expression);

// Records that the item's adjustment (op and its expression as written,
// which identify it on removal) replaced before by the variable's current
// formula; applied is the expression as it was applied.
void recordFormulaLayer(CharacterSheet& sheet, const ItemRecord& item, ExprSymbol& variable,
                        char op, std::string_view written, const std::string& applied,
                        SavedFormula before);

enum class LayerUndo {
    kNoRecord,   // nothing recorded: the caller inverts the adjustment itself
    kSuperseded, // the formula was replaced since by other means: left alone
    kRestored,   // the earlier formula is back
};

// Undoes the item's recorded adjustment of the variable.
LayerUndo undoFormulaLayer(CharacterSheet& sheet, const ItemRecord& item, ExprSymbol& variable,
                           char op, std::string_view written);

// Drops everything recorded for the sheet; for when its variables go away.
void forgetAdjustmentRecords(CharacterSheet& sheet);
