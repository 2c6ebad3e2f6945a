/*
 * Builds a dialog record with nested items, lists and sublists whose variables live in a symbol
 * table, then frees it and checks that the symbols are gone too. The records own their children
 * and successors but refer to symbols by plain pointer, so the table must still exist when they
 * are freed.
 */
#include "expr/symbol_table.h"
#include "sheet/dialog_free.h"

#include <gtest/gtest.h>

namespace {

ExprSymbol* define(SymbolTable& table, const char* name) {
    return defineVariable(table, name, "1", nullptr, nullptr, nullptr);
}

} // namespace

TEST(DialogFreeTest, ItemsTakeTheirVariablesWithThem) {
    auto table = createSymbolTable();
    SheetDialogRecord dialog;
    dialog.name = "Main";
    dialog.firstItem = std::make_unique<DialogItem>();
    DialogItem& box = *dialog.firstItem;
    box.kind = kDlgItemCheckbox;
    box.variable = define(*table, "flag");

    box.next = std::make_unique<DialogItem>();
    DialogItem& listItem = *box.next;
    listItem.kind = kDlgItemList;
    listItem.list = std::make_unique<SheetListRecord>();
    listItem.variable = define(*table, "listTotal");
    // The dialog item and its list share one symbol, so freeing has to cope with meeting it twice.
    listItem.list->variable = listItem.variable;
    listItem.list->firstItem = std::make_unique<ItemRecord>();
    listItem.list->firstItem->valueVariable = define(*table, "sword");
    listItem.list->firstItem->costVariable = define(*table, "c_sword");
    listItem.list->firstItem->next = std::make_unique<ItemRecord>();
    listItem.list->firstItem->next->kind = kItemKindSublist;
    listItem.list->firstItem->next->firstChild = std::make_unique<ItemRecord>();
    listItem.list->firstItem->next->firstChild->valueVariable = define(*table, "inner");
    // Without this check, a symbol that was never defined would pass for one that was removed.
    ASSERT_NE(findSymbol(*table, "inner"), nullptr);

    // The record itself is a local variable: its contents are released and its fields emptied, but
    // it is not deleted.
    freeDialogRecord(table.get(), dialog);
    for (const char* name : {"flag", "listTotal", "sword", "c_sword", "inner"})
        EXPECT_EQ(findSymbol(*table, name), nullptr) << name;
    EXPECT_FALSE(dialog.firstItem);
    EXPECT_TRUE(dialog.name.empty());
}

TEST(DialogFreeTest, WorksWithoutASymbolTable) {
    std::unique_ptr<DialogItem> first = std::make_unique<DialogItem>();
    first->next = std::make_unique<DialogItem>();
    // A null table is allowed. The owning pointer is passed in and comes back empty.
    freeDialogItems(nullptr, first);
    EXPECT_FALSE(first);
}
