/*
 * Takes a sheet apart so that raw symbol pointers do not outlive the tables they point into.
 * releaseSheetSymbols clears the pointers in lists, items and dialog items before it resets the
 * tables, and freeCharacterSheetData calls it before dropping any record. freeListContents empties
 * a single list while the sheet remains, so it deletes that list's symbols one by one.
 */
#include "valuation/sheet_release.h"

#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_free.h"
#include "valuation/adjustment_ledger.h"
#include "valuation/item_values.h"

namespace {

// Siblings are walked in the loop and only children recurse, so the stack depth follows the
// nesting, not the length of the list.
void unbindItemChain(ItemRecord* first) {
    for (ItemRecord* item = first; item; item = item->next.get()) {
        item->valueVariable = nullptr;
        item->costVariable = nullptr;
        unbindItemChain(item->firstChild.get());
    }
}

void unbindList(SheetListRecord& list) {
    list.variable = nullptr;
    list.changeVariable = nullptr;
    unbindItemChain(list.firstItem.get());
}

// Takes the pointer by reference to clear the owner's field as well, also when there is no table
// to delete from.
void deleteListSymbol(CharacterSheet& sheet, ExprSymbol*& symbol) {
    if (sheet.symbols && symbol)
        deleteSymbol(*sheet.symbols, symbol);
    symbol = nullptr;
}

} // namespace

void releaseSheetSymbols(CharacterSheet& sheet) {
    for (int i = 0; i < sheet.listCount; ++i)
        unbindList(sheet.lists[i]);
    for (int i = 0; i < sheet.dialogCount; ++i)
        for (DialogItem* item = sheet.dialogs[i].firstItem.get(); item; item = item->next.get()) {
            item->variable = nullptr;
            if (item->list)
                unbindList(*item->list);
        }
    sheet.adjustmentLedger.reset();
    sheet.scriptSymbols.reset();
    sheet.symbols.reset();
}

void freeListContents(CharacterSheet& sheet, SheetListRecord& list) {
    // Without a table there is nothing to delete from, so the items' pointers are only cleared.
    if (sheet.symbols)
        for (ItemRecord* item = list.firstItem.get(); item; item = item->next.get())
            releaseItemSymbols(sheet, *item);
    else
        unbindItemChain(list.firstItem.get());
    deleteListSymbol(sheet, list.variable);
    deleteListSymbol(sheet, list.changeVariable);
    // The fresh record also resets the list's other fields, so its two symbols have to be deleted
    // before this.
    list = SheetListRecord();
}

void freeCharacterSheetFields(CharacterSheet& sheet) {
    sheet.copyright.reset();
    sheet.totalCostFormula.reset();
    sheet.description.reset();
    sheet.scriptFile.reset();
    sheet.shortcuts.reset();
    sheet.ruleSet.reset();
    sheet.associatedFiles.reset();
    sheet.usedDataSheets.clear();
}

void freeCharacterSheetData(CharacterSheet& sheet) {
    // The whole table goes: deleting its symbols one by one would take each
    // out of its inputs' dependants lists and recompute what reads it, which
    // grows with the square of the items sharing an input.
    releaseSheetSymbols(sheet);
    // Already unbound: the items only need to go.
    for (int i = 0; i < sheet.listCount; ++i)
        sheet.lists[i] = SheetListRecord();
    sheet.listCount = 0;
    // No sheet is passed, since the dialogs were already unbound above.
    for (int i = 0; i < sheet.dialogCount; ++i)
        freeDialogRecord(nullptr, sheet.dialogs[i]);
    sheet.dialogCount = 0;
    freeCharacterSheetFields(sheet);
    sheet.defines.clear();
}
