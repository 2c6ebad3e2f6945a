/*
 * Compiles a formula's text and runs it at once, without keeping the code. evaluateForItem first
 * puts the item into the table, where built-ins find it, because parseExp starts its run with no
 * item of its own.
 */
#include "core/expr/expr_eval.h"

#include "core/expr/compiler.h"
#include "core/expr/interpreter.h"

#include <vector>

namespace {

// Formulas compiled without a table name nothing, so they run against an
// empty one.
SymbolTable& constantsTable() {
    static SymbolTable table;
    return table;
}

// Restores the table's evaluation context on every way out.
class ItemContext {
  public:
    // The old context is saved before the body overwrites it, so nested evaluations on one table
    // unwind in order.
    ItemContext(SymbolTable& table, ItemRecord* item, ItemRecord* secondContext)
        : table_(table), savedItem_(table.currentItem), savedSecond_(table.secondContext) {
        table.currentItem = item;
        table.secondContext = secondContext;
    }
    ~ItemContext() {
        table_.currentItem = savedItem_;
        table_.secondContext = savedSecond_;
    }
    ItemContext(const ItemContext&) = delete;
    ItemContext& operator=(const ItemContext&) = delete;

  private:
    SymbolTable& table_;
    ItemRecord* savedItem_;
    ItemRecord* savedSecond_;
};

} // namespace

int parseExp(SymbolTable* table, const std::string& text, ExprValue& value) {
    ExprCode code;
    code.reserve(128);
    bool constant = false;
    if (compileExpression(table, text, code, {}, constant) < 0)
        return -1;
    // A text that does not compile leaves the caller's value alone; one that fails while running
    // leaves integer 0, as a run writes its result only on success.
    value = ExprValue();
    SymbolTable& runTable = table ? *table : constantsTable();
    if (runExprCode(runTable, "Expression", code, value, nullptr, 0, nullptr) < 0)
        return -1;
    return 0;
}

int evaluateForItem(SymbolTable* table, ItemRecord* item, ItemRecord* secondContext,
                    const std::string& text, ExprValue& value) {
    if (!table)
        return -1;
    ItemContext context(*table, item, secondContext);
    return parseExp(table, text, value);
}
