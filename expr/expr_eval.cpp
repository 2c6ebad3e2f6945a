#include "expr/expr_eval.h"

#include "expr/compiler.h"
#include "expr/expr_errors.h"
#include "expr/interpreter.h"

#include <string>
#include <unordered_map>

namespace {

// Formulas compiled without a table name nothing, so they run against an
// empty one.
SymbolTable& constantsTable() {
    static SymbolTable table;
    return table;
}

// The values of texts that name nothing and neither jump nor call: each
// gives the same value every time. Checks built from an item's level or
// value make a handful of such texts over and over for every item of a
// sheet, and compiling one costs many times looking it up.
class ConstantResults {
  public:
    const ExprValue* find(const std::string& text) const {
        auto found = values_.find(text);
        return found == values_.end() ? nullptr : &found->second;
    }
    void remember(const std::string& text, const ExprValue& value) {
        if (text.size() > kLongestText)
            return;
        if (values_.size() == kMostTexts)
            values_.clear();
        values_.insert_or_assign(text, value);
    }

  private:
    static constexpr std::size_t kLongestText = 128;
    static constexpr std::size_t kMostTexts = 256;
    std::unordered_map<std::string, ExprValue> values_;
};

ConstantResults& constantResults() {
    // Formulas run on the window thread only; an emulated thread-local with
    // a destructor broke exception unwinding in the Windows build.
    static ConstantResults results;
    return results;
}

// A known value as a successful compilation and run would leave it.
bool takeKnownResult(const std::string& text, ExprValue& value) {
    if (refuseRun())
        return false;
    const ExprValue* known = constantResults().find(text);
    if (!known)
        return false;
    value = *known;
    setExprError(kExprOk);
    return true;
}

} // namespace

int parseExp(SymbolTable* table, const std::string& text, ExprValue& value) {
    if (takeKnownResult(text, value))
        return 0;
    ExprCode code;
    code.reserve(128);
    bool constant = false;
    if (compileExpression(table, text, code, {}, constant) < 0)
        return -1;
    value = ExprValue();
    SymbolTable& runTable = table ? *table : constantsTable();
    // Polled whatever run the code takes: callers evaluate a text for every
    // item of a sheet, one after another.
    if (runPolledExprCode(runTable, "Expression", code, value, nullptr, 0, nullptr) < 0)
        return -1;
    if (constant && !code.decoded().reachesOut())
        constantResults().remember(text, value);
    return 0;
}

int evaluateForItem(SymbolTable* table, ItemRecord* item, ItemRecord* secondContext,
                    const std::string& text, ExprValue& value) {
    if (!table)
        return -1;
    const ItemContext context(*table, item, secondContext);
    return parseExp(table, text, value);
}
