// The adjustment-text interpreter: pairs of a name, an operator and an
// expression, applied to the sheet's variables or undone.

#include "core/host.h"
#include "core/string_ids.h"
#include "core/tokenizer.h"
#include "core/whole_word.h"
#include "expr/expr_eval.h"
#include "expr/propagation.h"
#include "expr/value_numbers.h"
#include "sheet/character_sheet.h"
#include "valuation/adjustment_ledger.h"
#include "valuation/category_bonus.h"

#include <cctype>
#include <string>

namespace {

// One parsed pair. The ledger finds a layer by its written form, which therefore keeps "x" as the
// text has it; the applied form changes with the value.
struct AdjustmentPair {
    std::string name;
    // Stays 0 when a separator directly follows the name; apply then reports an error in the list
    // and ends the text.
    char op = 0;
    std::string written; // the expression as the text has it
    std::string applied; // with "x" and "$adding$" put in
};

// Carries out the pairs of one text for one item, all in the same direction. The constructor
// dereferences the sheet's symbol table, so the sheet must have one.
class AdjustmentRun {
  public:
    AdjustmentRun(CharacterSheet& sheet, ItemRecord& item, bool inverted, bool reversible)
        : sheet_(sheet), table_(*sheet.symbols), item_(item), inverted_(inverted),
          reversible_(reversible) {}

    // False when the pair ends the text.
    bool apply(const AdjustmentPair& pair);

  private:
    void assign(const AdjustmentPair& pair, ExprSymbol* variable);
    void scale(const AdjustmentPair& pair, ExprSymbol* variable);
    bool increment(const AdjustmentPair& pair, ExprSymbol* variable);
    void cannotDefine(const std::string& name) {
        showMessageId(kMessageExclamation, IDS_CANNOT_DEFINE_VARIABLE, name.c_str());
    }

    CharacterSheet& sheet_;
    SymbolTable& table_;
    ItemRecord& item_;
    // Set when removing a text without "!": every pair is then undone instead of applied.
    bool inverted_;
    // Set for a text without "!". Its '=', '*' and '/' pairs are recorded when applied, because
    // its removal is the one that looks into the ledger.
    bool reversible_;
};

// The lookup gives nullptr for an undefined name, and each operator deals with that in its own
// way. A false result ends the text, but pairs applied before it stay applied.
bool AdjustmentRun::apply(const AdjustmentPair& pair) {
    ExprSymbol* variable = findSymbol(table_, pair.name);
    switch (pair.op) {
    case '=':
        assign(pair, variable);
        return true;
    case '*':
    case '/':
        scale(pair, variable);
        return true;
    case '+':
    case '-':
        return increment(pair, variable);
    default:
        showMessageId(kMessageExclamation, IDS_ADJUSTMENT_LIST_ERROR,
                      textOrEmpty(item_.name).c_str());
        return false;
    }
}

void AdjustmentRun::assign(const AdjustmentPair& pair, ExprSymbol* variable) {
    // Undoing never defines a variable. Without a record the variable is set to 0, as the text
    // does not say what it held before; a superseded formula is left alone.
    if (inverted_) {
        if (variable == nullptr)
            return;
        if (undoFormulaLayer(sheet_, item_, *variable, '=', pair.written) == LayerUndo::kNoRecord)
            setVariableValue(table_, variable, ExprValue(0));
        return;
    }
    if (variable == nullptr) {
        variable = defineVariable(table_, pair.name, pair.applied, nullptr, nullptr, nullptr);
        if (variable == nullptr) {
            cannotDefine(pair.name);
            return;
        }
        // Variables made by adjustments stay defined; removal resets them.
        if (reversible_)
            recordFormulaLayer(sheet_, item_, *variable, '=', pair.written, pair.applied,
                               SavedFormula{});
        return;
    }
    // Captured first, because setVariableFormula replaces the formula the layer has to remember.
    SavedFormula before = captureFormula(*variable);
    if (setVariableFormula(table_, variable, pair.applied) < 0) {
        cannotDefine(pair.name);
        return;
    }
    if (reversible_)
        recordFormulaLayer(sheet_, item_, *variable, '=', pair.written, pair.applied,
                           std::move(before));
}

void AdjustmentRun::scale(const AdjustmentPair& pair, ExprSymbol* variable) {
    if (inverted_ && variable != nullptr) {
        LayerUndo undone = undoFormulaLayer(sheet_, item_, *variable, pair.op, pair.written);
        if (undone != LayerUndo::kNoRecord)
            return;
    }
    // Reached on removal only when the ledger could not help. The opposite operator then works on
    // the current value: removing "*3" from 30 gives "30/(3)".
    char op = pair.op;
    if (inverted_)
        op = op == '*' ? '/' : '*';
    if (variable == nullptr) {
        // Starts at 1, the neutral factor, so "*3" on an undefined name gives "1*(3)".
        variable = defineVariable(table_, pair.name, "1", nullptr, nullptr, nullptr);
        if (variable == nullptr) {
            cannotDefine(pair.name);
            return;
        }
    }
    SavedFormula before = captureFormula(*variable);
    if (applyFormulaOperator(table_, *variable, op, pair.applied) < 0) {
        cannotDefine(pair.name);
        return;
    }
    // An inversion is itself an undo, so recording it would leave a layer that no removal asks
    // for.
    if (reversible_ && !inverted_)
        recordFormulaLayer(sheet_, item_, *variable, pair.op, pair.written, pair.applied,
                           std::move(before));
}

// Changes the variable's bonus and leaves its formula alone, so no layer is recorded; removal adds
// the opposite amount.
bool AdjustmentRun::increment(const AdjustmentPair& pair, ExprSymbol* variable) {
    double sign = inverted_ ? -1.0 : 1.0;
    // Two reversals cancel out: "-2" gives a delta of -2 when applied and +2 when removed.
    if (pair.op == '-')
        sign = -sign;
    ExprValue result;
    if (evaluateForItem(&table_, &item_, nullptr, pair.applied, result) < 0) {
        std::string shown = pair.op + pair.applied;
        showMessageId(kMessageExclamation, IDS_ADJUSTMENT_EXPRESSION_ERROR, shown.c_str());
        return false;
    }
    double delta = valueAsDouble(result) * sign;
    // A name with a colon means a category only when no variable has that name.
    if (variable == nullptr && pair.name.find(':') != std::string::npos) {
        addCategoryBonus(sheet_, pair.name, delta);
        return true;
    }
    if (variable == nullptr) {
        variable = defineVariable(table_, pair.name, "0", nullptr, nullptr, nullptr);
        if (variable == nullptr) {
            cannotDefine(pair.name);
            // A name that cannot be defined skips just this pair, whereas an expression that fails
            // to evaluate ends the text.
            return true;
        }
    }
    double bonus = 0.0;
    getSymbolBonus(variable, bonus);
    // Added to the bonus already there, so the adjustments of several items add up.
    setSymbolBonus(table_, variable, bonus + delta);
    return true;
}

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The colon lets category names stand without quotes; a name with a blank or another character
// needs them.
bool isNamePart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == ':';
}

} // namespace

// Pairs are separated by ";", as in "HP+5;Speed*2". A message about a malformed pair ends the run
// without taking back the pairs before it.
void applyAdjustmentText(CharacterSheet& sheet, ItemRecord& item, bool adding,
                         std::string_view text, int32_t value) {
    if (text.empty() || !sheet.symbols)
        return;
    // The first "!" divides what adding does from what removing does. "HP+5!HP-5" applies "HP+5"
    // when adding and "HP-5", just as written, when removing. Without it, removing inverts the
    // whole text.
    std::size_t bang = text.find('!');
    bool twoWay = bang != std::string_view::npos;
    bool inverted = !adding && !twoWay;
    std::string_view part = text;
    if (adding && twoWay)
        part = text.substr(0, bang);
    else if (!adding && twoWay)
        part = text.substr(bang + 1);

    // Only a text undone by inversion is undone from what it recorded; a
    // two-way text says itself what removing does.
    AdjustmentRun run(sheet, item, inverted, !twoWay);
    const std::string valueText = std::to_string(value);
    std::size_t at = 0;
    while (at < part.size()) {
        AdjustmentPair pair;
        while (at < part.size() && isSpace(part[at]))
            ++at;
        if (at < part.size() && part[at] == '"') {
            std::size_t close = part.find('"', at + 1);
            if (close == std::string_view::npos) {
                showMessage("%s", "Missing\" in adjustment");
                return;
            }
            pair.name = part.substr(at + 1, close - at - 1);
            at = close + 1;
        } else {
            std::size_t start = at;
            while (at < part.size() && isNamePart(part[at]))
                ++at;
            pair.name = part.substr(start, at - start);
        }
        while (at < part.size() && isSpace(part[at]))
            ++at;
        // Reached by a name with no operator after it, and by blanks after the last separator:
        // "HP+5;" ends quietly, "HP+5; " comes here.
        if (at >= part.size()) {
            showMessageCaption(nullptr, "Empty Adjustment", kMessageExclamation,
                               "Empty adjustments for %s.", textOrEmpty(item.name).c_str());
            return;
        }
        // Quotes do not protect a separator inside an expression. A "!" can turn up here only in
        // the removing half, after a second one in the text, and it separates pairs like ";".
        std::size_t end = part.find_first_of(";!", at);
        if (end == std::string_view::npos)
            end = part.size();
        std::string_view expression = part.substr(at, end - at);
        at = end < part.size() ? end + 1 : end;

        if (!expression.empty()) {
            // Whatever character comes first is taken as the operator; apply rejects those it does
            // not know.
            pair.op = expression.front();
            pair.written = expression.substr(1);
            // Only the copy gets the replacements, so written stays the same between adding and
            // removing even where "$adding$" differs.
            pair.applied = pair.written;
            replaceWholeWord(pair.applied, "x", valueText);
            replaceWholeWord(pair.applied, "$adding$", adding ? "1" : "0");
        }
        if (!run.apply(pair))
            return;
    }
}
