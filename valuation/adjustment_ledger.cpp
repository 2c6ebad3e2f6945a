/*
 * Keeps, for each adjusted variable, a stack of layers that hold the formula before and after one
 * adjustment. Recording pushes a layer once the variable has its new formula. Undoing searches the
 * stack from the top, puts back the formula under the layer and applies the layers above it again.
 * The top layer's after formula has to match what the variable holds now; if it does not,
 * something else changed the variable, and the layers are marked superseded and no longer restore
 * anything.
 */
#include "valuation/adjustment_ledger.h"

#include "core/number_text.h"
#include "core/text_compare.h"
#include "expr/interpreter.h"
#include "expr/propagation.h"
#include "sheet/character_sheet.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// A sheet whose table was replaced keeps nothing of the old one.
AdjustmentLedger& ledgerOf(CharacterSheet& sheet) {
    if (!sheet.adjustmentLedger)
        sheet.adjustmentLedger = std::make_unique<AdjustmentLedger>();
    AdjustmentLedger& ledger = *sheet.adjustmentLedger;
    // Layers hold addresses of variables and code from the table they were recorded against, so a
    // change of table empties the ledger before any layer is looked at.
    if (ledger.table != sheet.symbols.get()) {
        ledger.variables.clear();
        ledger.table = sheet.symbols.get();
    }
    return ledger;
}

bool sameFormula(const SavedFormula& a, const SavedFormula& b) {
    if (a.constant != b.constant)
        return false;
    return a.constant ? a.value == b.value : a.code == b.code;
}

// A variable without code is a constant and compared by value. One with code is compared by code
// alone, because its value may move with the variables it reads while the formula stays the same.
bool formulaMatches(const ExprSymbol& variable, const SavedFormula& formula) {
    if (variable.code.empty() != formula.constant)
        return false;
    return formula.constant ? variable.value == formula.value : variable.code == formula.code;
}

// Kept code holds symbol addresses; a symbol deleted meanwhile must not be
// reached through it.
bool referencesAlive(const SymbolTable& table, const ExprCode& code) {
    std::unordered_set<const ExprSymbol*> alive;
    // Symbols of the overlay tables count as alive too.
    for (const SymbolTable* t = &table; t != nullptr; t = t->overlay) {
        for (const ExprSymbol* symbol : t->symbols)
            alive.insert(symbol);
    }
    // nextSymbolReference walks the code of a symbol, so the kept code is put into a temporary
    // one.
    ExprSymbol probe;
    probe.code = code;
    ExprSymbol* referenced = nullptr;
    for (long at = nextSymbolReference(&probe, 0, referenced); at >= 0;
         at = nextSymbolReference(&probe, at, referenced)) {
        if (alive.count(referenced) == 0)
            return false;
    }
    return true;
}

int restoreFormula(SymbolTable& table, ExprSymbol& variable, const SavedFormula& formula) {
    if (formula.constant)
        return setVariableValue(table, &variable, formula.value);
    // The order matters: only code whose symbols are all alive goes on to checkRecursion and
    // runExprCode.
    if (!referencesAlive(table, formula.code) || checkRecursion(&variable, formula.code) < 0)
        return -1;
    // Evaluated into a local first, so code that fails to run leaves the variable's formula, value
    // and dependencies untouched.
    ExprValue result;
    if (runExprCode(table, variable.name, formula.code, result, nullptr, 0,
                    variable.owningItem()) != 0)
        return -1;
    // The old dependencies are removed while the old code is still in place; the new ones can be
    // registered only after the swap.
    removeDependencies(&variable);
    variable.code = formula.code;
    variable.value = std::move(result);
    variable.flags &= ~kSymbolConstant;
    if (registerDependencies(&variable, variable.code) < 0)
        return -1;
    return symbolChanged(table, &variable) < 0 ? -1 : 0;
}

// Reals in full precision and never as fraction characters: the text is
// compiled again.
std::string valueAsFormula(const ExprValue& value) {
    if (value.isInteger())
        return std::to_string(value.integer());
    if (value.isReal())
        return formatDouble(value.real());
    std::string text;
    formatValueToString(value, text);
    return text;
}

void markSuperseded(std::vector<FormulaLayer>& layers) {
    for (FormulaLayer& layer : layers)
        layer.superseded = true;
}

} // namespace

SavedFormula captureFormula(const ExprSymbol& variable) {
    SavedFormula formula;
    formula.constant = variable.code.empty();
    if (formula.constant)
        formula.value = variable.value;
    else
        formula.code = variable.code;
    return formula;
}

// The old formula does not go into the new one, only its current value does. With a value of 10,
// '/' and "2+3" give "10/(2+3)"; without the parentheses the 3 would be added after the division.
int applyFormulaOperator(SymbolTable& table, ExprSymbol& variable, char op,
                         const std::string& expression) {
    if (op == '=')
        return setVariableFormula(table, &variable, expression);
    std::string formula = valueAsFormula(variable.value);
    formula += op;
    formula += '(';
    formula += expression;
    formula += ')';
    return setVariableFormula(table, &variable, formula);
}

// Call this after the variable has received its new formula, because the after side is read from
// the variable here, and with before captured ahead of that change.
void recordFormulaLayer(CharacterSheet& sheet, const ItemRecord& item, ExprSymbol& variable,
                        char op, std::string_view written, const std::string& applied,
                        SavedFormula before) {
    VariableLayers& entry = ledgerOf(sheet).variables[std::string(variable.name)];
    // The name now belongs to another symbol, so layers of the earlier one say nothing about it.
    if (entry.variable != &variable) {
        entry.layers.clear();
        entry.variable = &variable;
    }
    // The formula changed between the last layer and this one. The older layers can no longer be
    // taken apart, but the new layer can still be undone, back to before.
    if (!entry.layers.empty() && !sameFormula(before, entry.layers.back().after))
        markSuperseded(entry.layers);
    FormulaLayer layer;
    layer.item = &item;
    layer.op = op;
    layer.written = written;
    layer.applied = applied;
    layer.before = std::move(before);
    layer.after = captureFormula(variable);
    entry.layers.push_back(std::move(layer));
}

LayerUndo undoFormulaLayer(CharacterSheet& sheet, const ItemRecord& item, ExprSymbol& variable,
                           char op, std::string_view written) {
    auto& variables = ledgerOf(sheet).variables;
    auto found = variables.find(variable.name);
    if (found == variables.end())
        return LayerUndo::kNoRecord;
    if (found->second.variable != &variable) {
        variables.erase(found);
        return LayerUndo::kNoRecord;
    }
    std::vector<FormulaLayer>& layers = found->second.layers;
    // Searched from the top, so when an item made the same adjustment twice, the later one is
    // undone first.
    std::size_t index = layers.size();
    while (index > 0) {
        const FormulaLayer& layer = layers[index - 1];
        if (layer.item == &item && layer.op == op && layer.written == written)
            break;
        --index;
    }
    if (index == 0)
        return LayerUndo::kNoRecord;
    --index;

    // Checked at removal as well, since the formula may have been replaced after the last layer
    // was recorded.
    if (!formulaMatches(variable, layers.back().after))
        markSuperseded(layers);
    // The layer is only forgotten; the variable keeps the formula it was given since.
    if (layers[index].superseded) {
        layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(index));
        if (layers.empty())
            variables.erase(found);
        return LayerUndo::kSuperseded;
    }

    // A constant 10 adjusted by *2 and then *3 holds "10*(2)", then "20*(3)", which is 60.
    // Removing the *2 restores the 10 and applies the *3 again, giving "10*(3)", which is 30.
    FormulaLayer removed = std::move(layers[index]);
    std::vector<FormulaLayer> above(std::make_move_iterator(layers.begin() + index + 1),
                                    std::make_move_iterator(layers.end()));
    layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(index), layers.end());
    SymbolTable& table = *sheet.symbols;
    if (restoreFormula(table, variable, removed.before) < 0) {
        // The formula stays as the layers left it; they can no longer be
        // taken apart.
        markSuperseded(layers);
        markSuperseded(above);
        for (FormulaLayer& layer : above)
            layers.push_back(std::move(layer));
        return LayerUndo::kNoRecord;
    }
    bool failed = false;
    for (FormulaLayer& layer : above) {
        if (!failed) {
            // Each layer gets new before and after formulas, because the ones it recorded were
            // built on the removed layer.
            layer.before = captureFormula(variable);
            if (applyFormulaOperator(table, variable, layer.op, layer.applied) < 0)
                failed = true;
            else
                layer.after = captureFormula(variable);
        }
        // After the first layer that cannot be applied again, that one and those above it stay in
        // the stack as superseded, so their removal leaves the formula alone.
        layer.superseded = failed;
        layers.push_back(std::move(layer));
    }
    if (layers.empty())
        variables.erase(std::string(variable.name));
    return LayerUndo::kRestored;
}

void forgetAdjustmentRecords(CharacterSheet& sheet) {
    sheet.adjustmentLedger.reset();
}
