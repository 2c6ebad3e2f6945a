#pragma once
// Evaluating a formula text in one call: compile it in a table and run it.

#include "expr/symbol_table.h"

#include <string>

// Compiles and runs the text; 0 with the value set, or -1 with the code in
// the last error. A failed compilation leaves the value untouched; a failed
// run leaves it integer 0. A null table accepts only constants.
int parseExp(SymbolTable* table, const std::string& text, ExprValue& value);

// parseExp with the table's current item and second context set to the given
// ones for the call. A missing table gives -1 and leaves the error alone.
int evaluateForItem(SymbolTable* table, ItemRecord* item, ItemRecord* secondContext,
                    const std::string& text, ExprValue& value);

// Sets the table's current item and second context for as long as it lives,
// restoring the previous ones on every way out.
class ItemContext {
  public:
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
