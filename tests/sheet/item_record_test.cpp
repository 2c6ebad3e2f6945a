/*
 * Checks the item record's own rules and those of the text type it stores. The record tests cover
 * defaults, packed fields, flags taken from the parent, freeing, and the block of extras that
 * exists only once something needs it. The text tests cover the difference between missing and
 * empty, and the sharing of one block between copies.
 */
#include "sheet/item_record.h"

#include <gtest/gtest.h>

TEST(ItemRecordTest, NewRecordHasMultiplierOneAndNoTexts) {
    ItemRecord item;
    EXPECT_EQ(item.extras().multiplier, 1.0);
    EXPECT_FALSE(item.name);
    EXPECT_EQ(item.kind, kItemKindItem);
}

TEST(ItemRecordTest, MultiBitFieldsKeepTheirRangeAndSign) {
    ItemRecord item;
    // The four values are written before the first is read, so a setter that spilled into another
    // field would be caught. The -3 comes back only if the getter restores the sign.
    setItemRand(item, -3);
    setItemEditDlg(item, 6);
    setItemSortMode(item, 15);
    setItemPriority(item, 9);
    EXPECT_EQ(itemRand(item), -3);
    EXPECT_EQ(itemEditDlg(item), 6);
    EXPECT_EQ(itemSortMode(item), 15);
    EXPECT_EQ(itemPriority(item), 9);
    // 255 and -256 are the ends of a signed nine-bit range; one bit fewer would lose both.
    setItemRand(item, 255);
    EXPECT_EQ(itemRand(item), 255);
    setItemRand(item, -256);
    EXPECT_EQ(itemRand(item), -256);
    EXPECT_EQ(itemEditDlg(item), 6) << "neighbouring fields are untouched";
}

TEST(ItemRecordTest, DataSheetIdKeepsFourCharacters) {
    ItemRecord item;
    // Six characters are cut to four, and the shorter id that follows replaces the old one
    // entirely, leaving no "CD" behind.
    setDataSheetId(item, "ABCDEF");
    EXPECT_EQ(item.dataSheetId, "ABCD");
    setDataSheetId(item, "XY");
    EXPECT_EQ(item.dataSheetId, "XY");
}

// The parent's flag is enough for duplicates and the item's own flag for requirements, but the
// grandparent's kItem2NoAdj must not reach the item.
TEST(ItemRecordTest, FlagQueriesLookAtTheDirectParentOnly) {
    ItemRecord grandparent;
    grandparent.flags2 = kItem2NoAdj;
    ItemRecord parent;
    parent.parent = &grandparent;
    parent.flags2 = kItem2DupExpected;
    ItemRecord item;
    item.parent = &parent;
    item.flags2 = kItem2NoPrereq;
    EXPECT_TRUE(allowsDuplicates(item));
    EXPECT_TRUE(skipsRequirementCheck(item));
    EXPECT_FALSE(skipsAdjustments(item));
}

TEST(ItemRecordTest, LongChainsAreFreedWithoutRecursion) {
    auto head = std::make_unique<ItemRecord>();
    ItemRecord* tail = head.get();
    // Each record owns the next, so plain nested destructors would go one level deeper per record
    // and could exhaust the stack at 100000. Getting past the reset is the whole check.
    for (int i = 0; i < 100000; ++i) {
        tail->next = std::make_unique<ItemRecord>();
        tail = tail->next.get();
    }
    head.reset();
    SUCCEED();
}

TEST(ItemRecordTest, FreeItemContentsKeepsLinks) {
    ItemRecord parent;
    ItemRecord item;
    item.parent = &parent;
    item.next = std::make_unique<ItemRecord>();
    item.name = "Sword";
    item.editExtras().options = std::make_unique<OptionRecord>();
    item.firstChild = std::make_unique<ItemRecord>();
    item.editExtras().altFormats.push_back({"a", "b", "c"});
    // Contents include the children below firstChild. The parent and next links describe the
    // record's place in its list and have to survive, or the rest of the chain would be lost.
    freeItemContents(item);
    EXPECT_FALSE(item.name);
    EXPECT_FALSE(item.extras().options);
    EXPECT_FALSE(item.firstChild);
    EXPECT_TRUE(item.extras().altFormats.empty());
    EXPECT_EQ(item.parent, &parent);
    EXPECT_TRUE(item.next);
}

// Most records set none of the extras: reading them, or writing a field of
// the record's own, must not make the block, and the first write must land
// where later reads look.
TEST(ItemRecordTest, ExtrasAreMadeOnFirstWriteOnly) {
    ItemRecord item;
    // One field type addresses a text either in the record or in its extras, so callers use the
    // same of and editOf for both. Only editOf on an extras text may create the block.
    const ItemTextField alias = &ItemExtras::alias;
    const ItemTextField name = &ItemRecord::name;
    name.editOf(item) = "Sword";
    EXPECT_FALSE(item.extras().script);
    EXPECT_EQ(item.extras().autoId, 0);
    EXPECT_FALSE(item.extras().options);
    EXPECT_FALSE(alias.of(item));
    EXPECT_FALSE(item.hasExtras());

    alias.editOf(item) = "Blade";
    item.editExtras().autoId = 7;
    EXPECT_TRUE(item.hasExtras());
    EXPECT_EQ(item.extras().alias, "Blade");
    EXPECT_EQ(item.extras().autoId, 7);
    EXPECT_EQ(name.of(item), "Sword");

    ItemRecord results;
    // A value equal to the default, 1.0 for the multiplier and 0.0 for the total, is not worth a
    // block. The 1.5 below creates it.
    results.setExtra(&ItemExtras::multiplier, 1.0);
    results.setExtra(&ItemExtras::childrenTotal, 0.0);
    EXPECT_FALSE(results.hasExtras()) << "a default result makes no extras";
    results.setExtra(&ItemExtras::multiplier, 1.5);
    results.setExtra(&ItemExtras::additions, 0.0);
    EXPECT_EQ(results.extras().multiplier, 1.5);
    EXPECT_EQ(results.extras().additions, 0.0);

    ItemRecord other;
    // The block itself changes hands: other had none, so item is left with none.
    other.swapExtras(item);
    EXPECT_FALSE(item.hasExtras());
    EXPECT_EQ(alias.of(other), "Blade");
}

TEST(ItemTextTest, MissingAndEmptyStayApart) {
    EXPECT_EQ(compareOptionalText(std::nullopt, std::nullopt), 0);
    // Missing sorts before empty here, whereas the OrEmpty comparisons below treat the two as
    // equal.
    EXPECT_EQ(compareOptionalText(std::nullopt, ""), -1);
    EXPECT_EQ(compareOptionalText("", std::nullopt), 1);
    EXPECT_LT(compareOptionalText("a", "b"), 0);
    EXPECT_NE(compareOptionalText("a", "A"), 0);
    EXPECT_EQ(compareTextNoCaseOrEmpty("abc", "ABC"), 0);
    EXPECT_EQ(compareTextNoCaseOrEmpty(std::nullopt, ""), 0);
    EXPECT_EQ(compareTextOrEmpty(std::nullopt, ""), 0);
    EXPECT_NE(compareTextOrEmpty("abc", "ABC"), 0);
}

// Equality must tell a missing text from an empty one, and an optional
// string must come and go without losing the difference.
TEST(ItemTextTest, EqualityKeepsMissingApartFromEmpty) {
    const ItemText original = "sword";
    ItemText copy = original;
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy, ItemText("sword")) << "equal texts in different blocks";
    copy = std::nullopt;
    EXPECT_FALSE(copy);
    EXPECT_EQ(copy, ItemText());
    EXPECT_NE(copy, ItemText(""));
    EXPECT_NE(copy, "");
    EXPECT_FALSE(ItemText(std::optional<std::string>()));
    EXPECT_EQ(ItemText(std::optional<std::string>("")), "");
    const std::optional<std::string> back = original;
    EXPECT_EQ(back, "sword");
}

// Copies share one block, and a text is only ever replaced: whatever is
// assigned to one holder, the others keep what they had and still share it.
TEST(ItemTextTest, CopiesShareAndAnAssignmentNeverShowsThroughAnother) {
    ItemText original = "sword";
    const ItemText copy = original;
    ItemText other = copy;
    // Equal addresses prove that the block is shared; comparing the texts would only prove equal
    // characters.
    EXPECT_EQ(&*copy, &*original);
    EXPECT_EQ(&*other, &*original);

    // The block is still held by copy and original, so the longer text has to go into a new one.
    other = *other + "s";
    original = std::nullopt;
    EXPECT_EQ(copy, "sword");
    EXPECT_EQ(other, "swords");
    other = copy;
    EXPECT_EQ(&*other, &*copy);
    other = "";
    EXPECT_EQ(copy, "sword");
    EXPECT_EQ(other, "");

    // The only holder of a block reuses it.
    const std::string* const block = &*other;
    other = "axe";
    EXPECT_EQ(&*other, block);
}

TEST(ItemTextTest, NumericCharacters) {
    // The bytes 0xBC to 0xBE count as numeric, and the second list tries 0xBB and 0xBF just
    // outside that run. The cast makes a failure print 188 for 0xBC, not -68 where char is signed.
    for (char c : std::string("0123456789+-.\xBC\xBD\xBE"))
        EXPECT_TRUE(isNumericChar(c)) << static_cast<int>(static_cast<unsigned char>(c));
    for (char c : std::string("aE ,/\xBB\xBF"))
        EXPECT_FALSE(isNumericChar(c)) << static_cast<int>(static_cast<unsigned char>(c));
}
