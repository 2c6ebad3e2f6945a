#pragma once
// What a sheet's adjustments replaced. A '*', '/' or '=' adjustment replaces
// a variable's formula; the formula it replaced is kept, per variable and
// adjusting item, so that removing the item brings it back. The item code
// keeps the ledger (valuation/adjustment_ledger.h); the sheet owns it.

#include "core/text_compare.h"
#include "expr/symbol_table.h"

#include <string>
#include <unordered_map>
#include <vector>

struct ItemRecord;

// A variable's formula: its code, or its value when it is a constant.
struct SavedFormula {
    ExprCode code;
    ExprValue value;
    bool constant = true;
};

struct FormulaLayer {
    const ItemRecord* item = nullptr; // compared only, never followed
    char op = 0;
    std::string written;
    std::string applied;
    SavedFormula before;
    SavedFormula after;
    // Another formula was given to the variable after this layer: there is
    // nothing of it left to undo.
    bool superseded = false;
};

struct VariableLayers {
    const ExprSymbol* variable = nullptr; // compared only
    std::vector<FormulaLayer> layers;     // oldest first
};

struct AdjustmentLedger {
    const SymbolTable* table = nullptr; // compared only
    std::unordered_map<std::string, VariableLayers, TextNoCaseHash, TextNoCaseEqual> variables;
};
