/*
 * Checks which differences between two items itemsEqual notices. The tests build a filled item,
 * take a twin of it, change one thing in the twin and compare. Stored fields must make the two
 * unequal, while run-time state must not. Further tests go through the flag words bit by bit, look
 * at sublists, and compare single options with optionsEqual.
 */
#include "itemtree/item_compare.h"
#include "itemtree/item_copy.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<ItemRecord> makeItem() {
    auto item = std::make_unique<ItemRecord>();
    item->name = "Sword";
    item->levelText = "2";
    item->cost = 3;
    item->editExtras().adjustments = "ST+1";
    // The item carries an option so that the comparison also has to go into the option chain;
    // several cases change only that.
    item->editExtras().options = std::make_unique<OptionRecord>();
    item->extras().options->kind = kOptionMult;
    item->extras().options->name = "Half";
    item->extras().options->value = "0.5";
    return item;
}

std::unique_ptr<ItemRecord> twin(const ItemRecord& item) {
    auto copy = copyItem(item, item.name, std::nullopt);
    // Set separately so that the twin agrees in this field whatever copyItem does with it. A
    // difference left here would hide the one a case is meant to test.
    copy->editExtras().sourceName = item.extras().sourceName;
    return copy;
}

} // namespace

TEST(ItemCompareTest, RunTimeStateDoesNotCount) {
    auto a = makeItem();
    const std::vector<std::function<void(ItemRecord&)>> ignored = {
        [](ItemRecord& b) { b.totalCost = 99; },
        [](ItemRecord& b) { b.flags |= kItemOpen | kItemQuiet | kItemNearestLevel; },
        [](ItemRecord& b) { setItemSortMode(b, 5); },
        [](ItemRecord& b) {
            b.flags2 |= kItem2UseDefVarName | kItem2CheckFailed | kItem2Evaluated;
        },
        [](ItemRecord& b) { b.firstChild = std::make_unique<ItemRecord>(); },
        [](ItemRecord& b) { b.extras().options->optionFlags = kOptionNoPrint; },
    };
    for (std::size_t i = 0; i < ignored.size(); ++i) {
        // A fresh twin for each case keeps the changes from adding up. The number in a failure
        // message is the position in the list above, counted from 0.
        auto b = twin(*a);
        ignored[i](*b);
        EXPECT_TRUE(itemsEqual(*a, *b)) << "case " << i;
    }
}

TEST(ItemCompareTest, StoredFieldsCount) {
    auto a = makeItem();
    // Each change alone must be noticed. "sword" differs from "Sword" only in case, and the added
    // option has no fields set, so the length of the chain counts as well.
    const std::vector<std::function<void(ItemRecord&)>> compared = {
        [](ItemRecord& b) { b.name = "sword"; },
        [](ItemRecord& b) { b.notes = ""; },
        [](ItemRecord& b) { b.cost = 4; },
        [](ItemRecord& b) { b.dataSheetId = "AB"; },
        [](ItemRecord& b) { setItemRand(b, -1); },
        [](ItemRecord& b) { setItemPriority(b, 2); },
        [](ItemRecord& b) { b.flags2 |= kItem2See; },
        [](ItemRecord& b) { b.editExtras().adjustments.reset(); },
        [](ItemRecord& b) { b.editExtras().options.reset(); },
        [](ItemRecord& b) { b.extras().options->value = "0.25"; },
        [](ItemRecord& b) { b.extras().options->next = std::make_unique<OptionRecord>(); },
        [](ItemRecord& b) {
            b.editExtras().altFormats.push_back({"a", "b", "c"});
        },
        [](ItemRecord& b) { b.editExtras().autoParent = -1; },
        [](ItemRecord& b) { b.editExtras().dialogWidth = 10; },
    };
    for (std::size_t i = 0; i < compared.size(); ++i) {
        auto b = twin(*a);
        compared[i](*b);
        EXPECT_FALSE(itemsEqual(*a, *b)) << "case " << i;
    }
}

// Each bit on its own: the flags and fields that files keep count, except
// "usedefvarname", "sort" and the open state; run-time and unused bits do not.
TEST(ItemCompareTest, StoredFlagBitsCount) {
    // One mask per flag word; a set bit means that the comparison must notice it. Clear are bits 2
    // to 5 and 26 to 29 in the first word, and bits 0, 1, 5, 6 and 21 to 31 in the second.
    const uint32_t compared[] = {0xC3FFFFC3u, 0x001FFF9Cu};
    auto a = makeItem();
    for (int word = 0; word < 2; ++word)
        for (int bit = 0; bit < 32; ++bit) {
            // Setting a bit makes a difference only if it was clear, so makeItem() must leave the
            // compared bits unset.
            auto b = twin(*a);
            (word == 0 ? b->flags : b->flags2) |= 1u << bit;
            // Equality is expected where the mask bit is 0. In the first word, bit 2 gives 0 and
            // the items stay equal, while bit 6 gives 1 and they differ.
            EXPECT_EQ(itemsEqual(*a, *b), (compared[word] >> bit & 1) == 0)
                << "flags" << (word == 0 ? "" : "2") << " bit " << bit;
        }
}

TEST(ItemCompareTest, SublistsIgnoreItemOnlyTexts) {
    ItemRecord a;
    a.kind = kItemKindSublist;
    a.name = "Folder";
    ItemRecord b;
    b.kind = kItemKindSublist;
    b.name = "Folder";
    b.requirement = "IQ>10";
    b.editExtras().adjustments = "x";
    EXPECT_TRUE(itemsEqual(a, b));
    // Both records change kind and nothing else, so the texts that were ignored for sublists now
    // make the difference.
    b.kind = kItemKindItem;
    a.kind = kItemKindItem;
    EXPECT_FALSE(itemsEqual(a, b));
}

TEST(OptionCompareTest, KindNameExpressionAndValue) {
    OptionRecord a;
    a.kind = kOptionAdj;
    a.name = "n";
    a.expression = "e";
    a.value = "v";
    OptionRecord b;
    b.kind = kOptionAdj;
    b.name = "n";
    b.expression = "e";
    b.value = "v";
    // Set on one side only, so the equality below shows that the alias is left out of the
    // comparison.
    b.alias = "ignored";
    EXPECT_TRUE(optionsEqual(a, b));
    // A missing expression is not the same as "e", even with all other fields equal.
    b.expression.reset();
    EXPECT_FALSE(optionsEqual(a, b));
}
