/*
 * Releases dialog items along with the symbols they bound in the sheet's table. Control runs from
 * the dialog down its item chain, into each item's list and through that list's item tree. Symbols
 * go while the records pointing to them still exist.
 */
#include "sheet/dialog_free.h"

#include "expr/symbol_table.h"

static void deleteVariable(SymbolTable* symbols, ExprSymbol*& symbol) {
    // Without a table the pointer is only cleared.
    if (symbols && symbol)
        deleteSymbol(*symbols, symbol);
    symbol = nullptr;
}

static void deleteItemVariables(SymbolTable* symbols, ItemRecord* first) {
    for (ItemRecord* item = first; item; item = item->next.get()) {
        deleteVariable(symbols, item->valueVariable);
        deleteVariable(symbols, item->costVariable);
        deleteItemVariables(symbols, item->firstChild.get());
    }
}

static void deleteDialogItemVariables(SymbolTable* symbols, DialogItem& item) {
    if (item.list) {
        // The list's variable is the item's variable: delete it once.
        if (item.list->variable == item.variable)
            item.list->variable = nullptr;
        deleteVariable(symbols, item.list->variable);
        deleteVariable(symbols, item.list->changeVariable);
        deleteItemVariables(symbols, item.list->firstItem.get());
    }
    deleteVariable(symbols, item.variable);
}

void freeDialogItem(SymbolTable* symbols, std::unique_ptr<DialogItem> item) {
    if (!item)
        return;
    deleteDialogItemVariables(symbols, *item);
}

void freeDialogItems(SymbolTable* symbols, std::unique_ptr<DialogItem>& first) {
    while (first) {
        // The rest of the chain is moved out before the item dies, so its destructor finds no
        // successors to free.
        std::unique_ptr<DialogItem> item = std::move(first);
        first = std::move(item->next);
        freeDialogItem(symbols, std::move(item));
    }
}

void freeDialogRecord(SymbolTable* symbols, SheetDialogRecord& dialog) {
    freeDialogItems(symbols, dialog.firstItem);
    // Assigning a fresh record restores the initial values, such as -1 for x and y.
    dialog = SheetDialogRecord();
}
