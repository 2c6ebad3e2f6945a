/*
 * Keeps one symbol table behind a function-local static. A second create call leaves the existing
 * table in place, so pointers handed out earlier stay valid.
 */
#include "valuation/scratch_symbol_table.h"

#include "expr/symbol_table.h"

#include <memory>

namespace {

std::unique_ptr<SymbolTable>& scratchTable() {
    static std::unique_ptr<SymbolTable> table;
    return table;
}

} // namespace

void createScratchSymbolTable() {
    if (!scratchTable())
        scratchTable() = createSymbolTable();
}

void destroyScratchSymbolTable() {
    destroySymbolTable(std::move(scratchTable()));
}

SymbolTable* scratchSymbolTable() {
    return scratchTable().get();
}
