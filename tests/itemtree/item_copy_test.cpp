/*
 * Builds item and option records by hand, runs them through the copy functions and checks what is
 * carried over, what is reset and who owns the result. Records own their children and followers
 * through unique pointers, while the parent link is a raw pointer, so a copy is right only if its
 * parent links lead into the copy and not back to the source. The single-item and sublist copies
 * give a new, renamed or unbound record, whereas the chain clone keeps the fields that make the
 * records compare equal. The option tests cover the flat field copy and the folder tree
 * separately.
 */
#include "itemtree/item_compare.h"
#include "itemtree/item_copy.h"

#include <gtest/gtest.h>

namespace {

// Fills enough fields to show whether a copy is deep: a chain of two options and one alternate
// format hang off the extras. The variable name follows from the argument, so "Sword" gives
// "v_Sword".
std::unique_ptr<ItemRecord> makeItem(const char* name) {
    auto item = std::make_unique<ItemRecord>();
    item->name = name;
    item->levelText = "3";
    item->varName = std::string("v_") + name;
    item->editExtras().checkMsg = "too high";
    item->editExtras().defaultText = "1";
    item->cost = 4;
    item->flags = kItemGeneric | kItemOpen;
    auto option = std::make_unique<OptionRecord>();
    option->kind = kOptionMult;
    option->name = "Half";
    option->value = "0.5";
    option->next = std::make_unique<OptionRecord>();
    option->next->kind = kOptionText;
    option->next->name = "Note";
    option->next->value = "x";
    // The chain is complete before its head is moved in, because the local pointer is null
    // afterwards.
    item->editExtras().options = std::move(option);
    item->editExtras().altFormats.push_back({"short", "%n", std::nullopt});
    return item;
}

} // namespace

TEST(ItemCopyTest, CopyTakesNewNameAndLevelAndDeepCopies) {
    auto item = makeItem("Sword");
    auto copy = copyItem(*item, "Blade", "5");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name, "Blade");
    EXPECT_EQ(copy->levelText, "5");
    EXPECT_EQ(copy->extras().sourceName, "Sword");
    EXPECT_EQ(copy->varName, "v_Sword");
    ASSERT_TRUE(copy->extras().options && copy->extras().options->next);
    // A different head pointer with the same second name shows that the copy has its own nodes and
    // that the chain is followed past its head.
    EXPECT_NE(copy->extras().options.get(), item->extras().options.get());
    EXPECT_EQ(copy->extras().options->next->name, "Note");
    EXPECT_EQ(copy->extras().altFormats, item->extras().altFormats);

    // Without a level argument the source's "3" stays.
    auto sameLevel = copyItem(*item, "Blade", std::nullopt);
    EXPECT_EQ(sameLevel->levelText, "3");
}

TEST(ItemCopyTest, CopyOfACopyKeepsTheFirstSourceName) {
    auto item = makeItem("Sword");
    auto copy = copyItem(*item, "Blade", std::nullopt);
    // The source is itself a copy named "Blade", yet the recorded name stays "Sword", so an
    // existing source name must not be overwritten.
    auto second = copyItem(*copy, "Knife", std::nullopt);
    EXPECT_EQ(second->extras().sourceName, "Sword");
}

TEST(ItemCopyTest, SublistCopyIsClosedAndChildrenAreRelinked) {
    // A made-up address that serves as a non-null mark. It is only compared, so copying must not
    // follow it.
    ExprSymbol* fakeSymbol = reinterpret_cast<ExprSymbol*>(0x10);
    ItemRecord sublist;
    sublist.kind = kItemKindSublist;
    sublist.name = "Weapons";
    sublist.flags = kItemOpen | kItemInheritOpts;
    sublist.varName = "w";
    sublist.levelText = "1";
    sublist.editExtras().lookupArray = "arr";
    auto first = makeItem("Sword");
    first->parent = &sublist;
    first->valueVariable = fakeSymbol;
    first->costVariable = fakeSymbol;
    auto inner = std::make_unique<ItemRecord>();
    inner->kind = kItemKindSublist;
    inner->name = "Bows";
    inner->parent = &sublist;
    inner->firstChild = makeItem("Longbow");
    inner->firstChild->parent = inner.get();
    // Moving the unique pointer leaves the record where it is, so the parent link already set in
    // "Longbow" stays valid.
    first->next = std::move(inner);
    sublist.firstChild = std::move(first);

    auto copy = copySublist(sublist, true);
    ASSERT_TRUE(copy);
    // The source is open and the copy is closed, but the inherit flag survives, so flags are
    // masked and not cleared as a whole.
    EXPECT_FALSE(copy->hasFlag(kItemOpen));
    EXPECT_TRUE(copy->hasFlag(kItemInheritOpts));
    EXPECT_EQ(copy->extras().sourceName, "Weapons");
    // The sublist's own variable, level and lookup array were set above and must be gone from the
    // copy.
    EXPECT_FALSE(copy->varName);
    EXPECT_FALSE(copy->levelText);
    EXPECT_FALSE(copy->extras().lookupArray);
    ItemRecord* child = copy->firstChild.get();
    ASSERT_TRUE(child && child->next);
    EXPECT_EQ(child->parent, copy.get());
    EXPECT_EQ(child->valueVariable, nullptr);
    EXPECT_EQ(child->costVariable, nullptr);
    // Relinking has to reach both the later siblings and the nested level: "Bows" points to the
    // new sublist and "Longbow" to the new "Bows".
    EXPECT_EQ(child->next->parent, copy.get());
    ASSERT_TRUE(child->next->firstChild);
    EXPECT_EQ(child->next->firstChild->parent, child->next.get());
    EXPECT_EQ(child->next->firstChild->name, "Longbow");

    // With false the sublist arrives without children, while copyItem on a sublist brings them
    // along.
    auto bare = copySublist(sublist, false);
    EXPECT_FALSE(bare->firstChild);
    auto viaCopyItem = copyItem(sublist, "ignored", std::nullopt);
    ASSERT_TRUE(viaCopyItem->firstChild);
}

TEST(OptionCopyTest, CopyFieldsNeedsNameAndValueAndSkipsSerial) {
    OptionRecord from;
    from.kind = kOptionAdj;
    // The serial number 7 stays behind, leaving the target's 0.
    from.dataSheetSerial = 7;
    // Bit 1 is the one that the copy drops. The value 5 in the shifted field must survive with the
    // two named flags.
    from.optionFlags = kOptionNoPrint | kOptionUseMsg | (1u << 1) | (5u << kOptionEditDlgShift);
    from.name = "n";
    from.value = "v";
    from.alias = "a";
    OptionRecord to;
    // The source has no qualifier, so this text shows that an unset field leaves the target's
    // value alone.
    to.qualifier = "kept";
    ASSERT_TRUE(copyOptionFields(from, to));
    EXPECT_EQ(to.kind, kOptionAdj);
    EXPECT_EQ(to.dataSheetSerial, 0);
    EXPECT_EQ(to.optionFlags, kOptionNoPrint | kOptionUseMsg | (5u << kOptionEditDlgShift));
    EXPECT_EQ(to.alias, "a");
    EXPECT_EQ(to.qualifier, "kept");

    // A name without a value is refused.
    OptionRecord noValue;
    noValue.name = "n";
    EXPECT_FALSE(copyOptionFields(noValue, to));
}

TEST(OptionCopyTest, TreeCopyAppendsFoldersWithChildren) {
    OptionTreeNode folder;
    folder.nodeFlags = OptionTreeNode::kFolder;
    folder.folderName = "Enhancements";
    folder.firstChild = std::make_unique<OptionTreeNode>();
    folder.firstChild->option.kind = kOptionAdd;
    folder.firstChild->option.name = "Plus";
    folder.firstChild->option.value = "+1";
    // The chain needs no content here, as the copy is hung behind its last node. The returned
    // pointer does not own the node, the chain does.
    std::unique_ptr<OptionTreeNode> chain = std::make_unique<OptionTreeNode>();
    OptionTreeNode* copy = copyOptionTree(folder, chain);
    ASSERT_TRUE(copy);
    EXPECT_EQ(chain->next.get(), copy);
    EXPECT_EQ(copy->folderName, "Enhancements");
    ASSERT_TRUE(copy->firstChild);
    EXPECT_EQ(copy->firstChild->option.name, "Plus");
}

// A whole chain, as a list field's copy takes it: every field kept (a
// sublist's too), nothing bound, and no recursion however deep the nesting.
TEST(ItemCopyTest, AChainCopyKeepsEveryRecordDetachedAtAnyDepth) {
    ExprSymbol* fakeSymbol = reinterpret_cast<ExprSymbol*>(0x10);
    std::unique_ptr<ItemRecord> first = makeItem("Rope");
    first->valueVariable = fakeSymbol;
    first->line = 3;
    first->next = std::make_unique<ItemRecord>();
    ItemRecord& pack = *first->next;
    pack.kind = kItemKindSublist;
    pack.name = "Pack";
    pack.varName = "pack";
    pack.levelText = "2";
    constexpr int kDepth = 5000;
    // Each pass goes one level down, so the last sublist lies 5000 levels below the pack and then
    // receives "Coin".
    ItemRecord* level = &pack;
    for (int depth = 0; depth < kDepth; ++depth) {
        level->firstChild = std::make_unique<ItemRecord>();
        level->firstChild->kind = kItemKindSublist;
        level->firstChild->parent = level;
        level->firstChild->costVariable = fakeSymbol;
        level = level->firstChild.get();
    }
    level->firstChild = makeItem("Coin");
    level->firstChild->parent = level;

    std::unique_ptr<ItemRecord> copy = cloneItemChain(first.get());
    ASSERT_TRUE(copy && copy->next);
    // The bound variables and the line differ between the two chains, as the next checks show, so
    // this comparison does not take them into account.
    EXPECT_TRUE(itemsEqual(*copy, *first));
    EXPECT_EQ(copy->valueVariable, nullptr);
    EXPECT_EQ(copy->line, -1);
    EXPECT_NE(copy->extras().options.get(), first->extras().options.get());
    // Unlike copySublist, the chain clone keeps a sublist's variable name and level.
    EXPECT_EQ(copy->next->varName, "pack");
    EXPECT_EQ(copy->next->levelText, "2");
    int depth = 0;
    const ItemRecord* copied = copy->next.get();
    while (copied->firstChild) {
        EXPECT_EQ(copied->firstChild->parent, copied);
        EXPECT_EQ(copied->firstChild->costVariable, nullptr);
        copied = copied->firstChild.get();
        ++depth;
    }
    // The walk starts at the pack and takes 5000 steps through sublists and one more to "Coin",
    // 5001 in all.
    EXPECT_EQ(depth, kDepth + 1);
    EXPECT_EQ(copied->name, "Coin");
    EXPECT_EQ(cloneItemChain(nullptr), nullptr);
}
