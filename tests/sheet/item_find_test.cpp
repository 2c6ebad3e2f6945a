/*
 * Builds one small item tree afresh for each test and checks what the lookups return for it.
 * Siblings hang on next and children on firstChild, so a search starts from the head of the top
 * chain and has to descend by itself. Results are compared by name, or by pointer or data sheet
 * where two records' names differ only in case.
 */
#include "sheet/item_find.h"

#include <gtest/gtest.h>

namespace {

// Top: Axe, Bag (sublist: Sword, Pouch (sublist: Coin)), Whole (addwholelist
// sublist: Inner), Axe2 (name "Axe", dsid "DS")
class ItemFindTest : public testing::Test {
  protected:
    void SetUp() override {
        ItemRecord* axe = add(top, "Axe", kItemKindItem, nullptr);
        axe->editExtras().autoId = 1;
        axe->varName = "axeVar";
        ItemRecord* bag = add(axe->next, "Bag", kItemKindSublist, nullptr);
        ItemRecord* sword = add(bag->firstChild, "Sword", kItemKindItem, bag);
        sword->editExtras().sourceName = "Broadsword";
        sword->dataSheetId = "DS";
        sword->editExtras().autoId = 7;
        ItemRecord* pouch = add(sword->next, "Pouch", kItemKindSublist, bag);
        pouch->editExtras().autoId = 9;
        ItemRecord* coin = add(pouch->firstChild, "Coin", kItemKindItem, pouch);
        coin->varName = "coinVar";
        ItemRecord* whole = add(bag->next, "Whole", kItemKindSublist, nullptr);
        whole->flags2 = kItem2AddWholeList;
        whole->editExtras().sourceName = "WholeSource";
        add(whole->firstChild, "Inner", kItemKindItem, whole);
        // The capitals tell this record from the first Axe in a result, while a search for "axe"
        // can match both.
        ItemRecord* axe2 = add(whole->next, "AXE", kItemKindItem, nullptr);
        axe2->dataSheetId = "DS";
    }

    // The slot owns the new record: it is top, a sibling's next or a sublist's firstChild. Filling
    // a slot twice would free the earlier record with its followers. The returned pointer stays
    // good as long as the tree does.
    static ItemRecord* add(std::unique_ptr<ItemRecord>& slot, const char* name, int32_t kind,
                           ItemRecord* parent) {
        slot = std::make_unique<ItemRecord>();
        slot->name = name;
        slot->kind = kind;
        slot->parent = parent;
        return slot.get();
    }

    // Turns a null result into "(none)", so a miss shows up as a text mismatch.
    static std::string nameOf(const ItemRecord* item) {
        return item ? textOrEmpty(item->name) : "(none)";
    }

    std::unique_ptr<ItemRecord> top;
};

} // namespace

TEST_F(ItemFindTest, ByNameDescendsAndHonoursWholeLists) {
    ItemRecord* first = top.get();
    EXPECT_EQ(nameOf(findItemByName(first, "coin", false)), "Coin");
    EXPECT_EQ(nameOf(findItemByName(first, "Bag", true)), "(none)") << "sublists never match";
    EXPECT_EQ(nameOf(findItemByName(first, "whole", false)), "Whole");
    // With false, a whole list counts as one item: its own name matches and Inner stays hidden.
    // With true it is the other way round.
    EXPECT_EQ(nameOf(findItemByName(first, "Inner", false)), "(none)");
    EXPECT_EQ(nameOf(findItemByName(first, "Inner", true)), "Inner");
    EXPECT_EQ(nameOf(findItemByName(first, "Whole", true)), "(none)");
}

TEST_F(ItemFindTest, SublistsByName) {
    EXPECT_EQ(nameOf(findSublistByName(top.get(), "POUCH")), "Pouch");
    EXPECT_EQ(nameOf(findSublistByName(top.get(), "Coin")), "(none)");
}

TEST_F(ItemFindTest, ByAutoIdFindsItemsAndSublists) {
    EXPECT_EQ(nameOf(findItemByAutoIdInTree(top.get(), 7)), "Sword");
    EXPECT_EQ(nameOf(findItemByAutoIdInTree(top.get(), 9)), "Pouch");
    EXPECT_EQ(nameOf(findItemByAutoIdInTree(top.get(), 8)), "(none)");
}

TEST_F(ItemFindTest, ByNameAndSourcePrefersTheDataSheet) {
    // "DS" passes over the first Axe, which has no such id, and takes the last record. An id that
    // no axe carries falls back to the first name match.
    EXPECT_EQ(findItemByNameAndSource(top.get(), "axe", "DS", false)->dataSheetId, "DS");
    EXPECT_EQ(findItemByNameAndSource(top.get(), "axe", "", false), top.get());
    EXPECT_EQ(findItemByNameAndSource(top.get(), "axe", "ZZ", false), top.get());
}

TEST_F(ItemFindTest, BySourceNameIgnoresOtherDataSheets) {
    EXPECT_EQ(nameOf(findItemBySourceName(top.get(), "broadsword", "DS")), "Sword");
    EXPECT_EQ(nameOf(findItemBySourceName(top.get(), "Broadsword", "XX")), "(none)");
    EXPECT_EQ(nameOf(findItemBySourceName(top.get(), "Sword", "DS")), "(none)")
        << "an item with a source name is found by it only";
    // This record has no source name, so its own name is compared instead.
    EXPECT_EQ(nameOf(findItemBySourceName(top.get(), "AXE", "DS")), "AXE");
}

TEST_F(ItemFindTest, ByNameOrSourceAndByVariable) {
    EXPECT_EQ(nameOf(findItemByNameOrSource(top.get(), "broadsword")), "Sword");
    EXPECT_EQ(nameOf(findItemByNameOrSource(top.get(), "wholesource")), "Whole");
    EXPECT_EQ(nameOf(findItemByNameOrSource(top.get(), "Inner")), "(none)");
    EXPECT_EQ(nameOf(findItemByVarName(top.get(), "COINVAR")), "Coin");
}
