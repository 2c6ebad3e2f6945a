/*
 * Checks the index that maps a category name to its items, sorted by item name. Items enter singly
 * or as a batch, and an iterator started by categoryIndexFirst is advanced by categoryIndexNext
 * until that returns 0. The index holds plain pointers to records owned by the tests, so an item
 * has to be removed before its record is destroyed. Single adds serve as the reference for the
 * batch path.
 */
#include "sheet/category_index.h"
#include "sheet/data_sheet_category.h"
#include "sheet/item_record.h"
#include "valuation/category_bonus.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<ItemRecord> makeItem(const char* name, const char* category) {
    auto item = std::make_unique<ItemRecord>();
    item->name = name;
    // Null leaves the field as constructed, so the tests can tell an item without a category from
    // one with an empty category.
    if (category)
        item->category = category;
    return item;
}

// The names the iterator yields for the category.
std::vector<std::string> namesIn(const CategoryIndex& index, std::string_view category) {
    std::vector<std::string> names;
    CategoryIterator iterator;
    // The result can be ignored: after a failed start categoryIndexNext returns 0, and an unknown
    // category simply gives an empty list.
    categoryIndexFirst(index, category, iterator);
    ItemRecord* item = nullptr;
    while (categoryIndexNext(index, iterator, item))
        names.push_back(textOrEmpty(item->name));
    return names;
}

using Names = std::vector<std::string>;

// Every indexed item passes the program's category test for its category.
void expectAgreesWithCategoryTest(const CategoryIndex& index) {
    // This checks one direction: nothing is indexed where it does not belong. That no item is
    // missing has to be checked by the lists of names.
    for (const auto& [category, items] : index.categories) {
        for (const CategoryEntry& entry : items) {
            EXPECT_EQ(isItemInCategory(*entry.item, category), 1)
                << textOrEmpty(entry.item->name) << " in " << category;
        }
    }
}

TEST(CategoryIndexTest, SplitsNormalisesAndLooksUpWithoutCase) {
    CategoryIndex index;
    // The star is stripped and the blank part between the semicolons is dropped, so Sword lands in
    // Melee and Weapons. With bow's Ranged that makes three categories.
    auto sword = makeItem("Sword", "*Melee; ;Weapons");
    auto bow = makeItem("bow", "weapons;Ranged");
    auto none = makeItem("Nothing", nullptr);
    auto empty = makeItem("Empty", "");
    for (ItemRecord* item : {sword.get(), bow.get(), none.get(), empty.get()})
        categoryIndexAdd(index, *item);

    EXPECT_EQ(index.categories.size(), 3u);
    EXPECT_EQ(namesIn(index, "melee"), Names{"Sword"});
    // Case is ignored in sorting too; by plain byte values "Sword" would come before "bow".
    EXPECT_EQ(namesIn(index, "WEAPONS"), (Names{"bow", "Sword"}));
    EXPECT_EQ(namesIn(index, "ranged"), Names{"bow"});
    CategoryIterator iterator;
    // A looked-up name is not normalised as item text is: a blank or a leading star finds nothing.
    EXPECT_EQ(categoryIndexFirst(index, " ", iterator), 0);
    EXPECT_EQ(categoryIndexFirst(index, "*Melee", iterator), 0);
    expectAgreesWithCategoryTest(index);
}

TEST(CategoryIndexTest, InsertsByNameWithoutDuplicates) {
    CategoryIndex index;
    // "\xC9pee" is "Épee" in Windows-1252: it sorts among the e's.
    auto c = makeItem("club", "Melee");
    auto axe = makeItem("Axe", "Melee");
    auto lowerAxe = makeItem("axe", "melee");
    auto epee = makeItem("\xC9pee", "MELEE");
    auto dagger = makeItem("dagger", "Melee");
    for (ItemRecord* item :
         {c.get(), axe.get(), lowerAxe.get(), epee.get(), dagger.get(), axe.get(), epee.get()})
        categoryIndexAdd(index, *item);

    // "Axe" and "axe" are different records with equal names, so both stay, in the order they were
    // added. The repeated adds of axe and epee change nothing.
    EXPECT_EQ(namesIn(index, "Melee"), (Names{"Axe", "axe", "club", "dagger", "\xC9pee"}));
    expectAgreesWithCategoryTest(index);
}

TEST(CategoryIndexTest, SublistsIndexTheirContentsAtEveryDepth) {
    CategoryIndex index;
    // The folder has a category of its own but must not appear under it: a sublist stands for its
    // contents. One add of the outer folder also reaches flail, two levels down.
    auto folder = makeItem("Arms", "Melee");
    folder->kind = kItemKindSublist;
    folder->firstChild = makeItem("mace", "Melee");
    folder->firstChild->next = makeItem("Inner", nullptr);
    ItemRecord* inner = folder->firstChild->next.get();
    inner->kind = kItemKindSublist;
    inner->firstChild = makeItem("flail", "Melee");

    categoryIndexAdd(index, *folder);

    EXPECT_EQ(namesIn(index, "melee"), (Names{"flail", "mace"}));
}

TEST(CategoryIndexTest, RemovesFromEveryArrayTheItemWentInto) {
    CategoryIndex index;
    auto sword = makeItem("Sword", "Melee;Weapons");
    auto bow = makeItem("Bow", "Weapons");
    categoryIndexAdd(index, *sword);
    categoryIndexAdd(index, *bow);

    // The text changes while the item is indexed; it must still leave the
    // arrays it is in, or they keep a pointer to a freed record.
    sword->category = "Heirloom";
    categoryIndexAdd(index, *sword);
    categoryIndexRemove(index, *sword);
    // The record is destroyed before the lists are walked, so a pointer left in the index would be
    // followed into freed memory.
    sword.reset();

    EXPECT_EQ(namesIn(index, "Weapons"), Names{"Bow"});
    EXPECT_EQ(namesIn(index, "Heirloom"), Names{});
    CategoryIterator iterator;
    // The emptied array stays: found, but nothing to walk.
    EXPECT_EQ(categoryIndexFirst(index, "Melee", iterator), 0);
    EXPECT_EQ(iterator.position, 0);

    categoryIndexRemove(index, *bow);
    // Removing an item that is no longer indexed has no effect.
    categoryIndexRemove(index, *bow);
    EXPECT_EQ(namesIn(index, "Weapons"), Names{});
    // Added again after removal, it is indexed again.
    categoryIndexAdd(index, *bow);
    EXPECT_EQ(namesIn(index, "weapons"), Names{"Bow"});
}

// The index keeps what each name weighed when it went in: an item renamed
// while indexed still leaves, and the others still go where their names say.
TEST(CategoryIndexTest, ItemRenamedWhileIndexedStillLeaves) {
    CategoryIndex index;
    auto anvil = makeItem("Anvil", "Tools");
    auto hammer = makeItem("Hammer", "Tools");
    auto tongs = makeItem("Tongs", "Tools");
    for (ItemRecord* item : {anvil.get(), hammer.get(), tongs.get()})
        categoryIndexAdd(index, *item);
    // Hammer sits between Anvil and Tongs, but its current name would sort last. A search by
    // current names could miss it on removal or misplace File.
    hammer->name = "Zymurgy kit";
    auto file = makeItem("File", "Tools");
    categoryIndexAdd(index, *file);
    const Names before = namesIn(index, "Tools");
    // Just the count and the presence are checked here; where the renamed item stands is left
    // open.
    EXPECT_EQ(before.size(), 4u);
    EXPECT_NE(std::find(before.begin(), before.end(), "Zymurgy kit"), before.end());
    categoryIndexRemove(index, *hammer);
    EXPECT_EQ(namesIn(index, "Tools"), (Names{"Anvil", "File", "Tongs"}));
}

TEST(CategoryIndexTest, IteratorYieldsNothingOutsideACategory) {
    CategoryIndex index;
    auto item = makeItem("Axe", "Melee");
    categoryIndexAdd(index, *item);

    CategoryIterator iterator;
    // An iterator that was initialised but never started, one whose category is unknown, one that
    // has run out and one that was freed all yield nothing.
    categoryIteratorInit(iterator);
    ItemRecord* found = nullptr;
    EXPECT_EQ(categoryIndexNext(index, iterator, found), 0);
    EXPECT_EQ(categoryIndexFirst(index, "Ranged", iterator), 0);
    EXPECT_EQ(categoryIndexNext(index, iterator, found), 0);

    ASSERT_EQ(categoryIndexFirst(index, "Melee", iterator), 1);
    ASSERT_EQ(categoryIndexNext(index, iterator, found), 1);
    EXPECT_EQ(found, item.get());
    EXPECT_EQ(categoryIndexNext(index, iterator, found), 0);
    categoryIteratorFree(iterator);
    EXPECT_EQ(categoryIndexNext(index, iterator, found), 0);

    // Freeing empties the index but leaves it usable: a later look-up reports that nothing was
    // found.
    categoryIndexFree(index);
    EXPECT_EQ(categoryIndexFirst(index, "Melee", iterator), 0);
}

// The items the iterator yields for the category, as records.
std::vector<const ItemRecord*> recordsIn(const CategoryIndex& index, std::string_view category) {
    // Records are compared by address because several share a name, and a list of names would not
    // show two of them swapped.
    std::vector<const ItemRecord*> records;
    CategoryIterator iterator;
    categoryIndexFirst(index, category, iterator);
    ItemRecord* item = nullptr;
    while (categoryIndexNext(index, iterator, item))
        records.push_back(item);
    return records;
}

TEST(CategoryIndexTest, AddingABatchIndexesAsAddingOneByOne) {
    std::vector<std::unique_ptr<ItemRecord>> owned;
    const auto make = [&owned](const char* name, const char* category) {
        // The vector may move its pointers as it grows, but the records stay where they are, so
        // the returned address remains valid.
        owned.push_back(makeItem(name, category));
        return owned.back().get();
    };
    // This item goes into both indexes first, so the batch has to merge with an existing entry of
    // equal name instead of filling empty arrays.
    ItemRecord* earlier = make("axe", "Melee;Tools");
    ItemRecord* folder = make("Kit", nullptr);
    folder->kind = kItemKindSublist;
    folder->firstChild = makeItem("AXE", "Tools;Melee;Heavy;Old");
    folder->firstChild->next = makeItem("rope", "Tools");
    // The escaped semicolon in "Odd\;Name" does not split the text: it gives one category,
    // "Odd;Name". Zither has no category and must not show up anywhere.
    ItemRecord* const batch[] = {make("Axe", "Melee"),
                                 make("club", "Melee;Heavy"),
                                 folder,
                                 make("Axe", "*Melee; Old;Heavy"),
                                 make("a\\;b", "Odd\\;Name"),
                                 make("Zither", nullptr)};
    std::vector<ItemRecord*> items(std::begin(batch), std::end(batch));
    // The same record twice, as a merged sublist comes back.
    items.push_back(folder);

    CategoryIndex oneByOne;
    CategoryIndex together;
    categoryIndexAdd(oneByOne, *earlier);
    categoryIndexAdd(together, *earlier);
    for (ItemRecord* item : items)
        categoryIndexAdd(oneByOne, *item);
    categoryIndexAddAll(together, items);

    EXPECT_EQ(together.categories.size(), oneByOne.categories.size());
    for (const char* category : {"Melee", "Tools", "Heavy", "Old", "Odd;Name"})
        EXPECT_EQ(recordsIn(together, category), recordsIn(oneByOne, category)) << category;
    // The five are axe, Axe, club, the folder's AXE and the Axe from "*Melee; Old;Heavy". The
    // folder's second appearance adds nothing.
    EXPECT_EQ(recordsIn(together, "melee").size(), 5u);
    // Removal finds every array of an item in four categories.
    categoryIndexRemove(together, *folder->firstChild);
    for (const char* category : {"Melee", "Tools", "Heavy", "Old"})
        for (const ItemRecord* item : recordsIn(together, category))
            EXPECT_NE(item, folder->firstChild.get()) << category;
}

// Many names, many of them equal in all but case or accents or alike for
// longer than the prefix a sort keys on, in runs up and down: a batch lands
// where adding one by one puts each.
TEST(CategoryIndexTest, LargeBatchInRunsGoesWhereSingleAddsGo) {
    const char* const names[] = {"axe",
                                 "Axe",
                                 "bow",
                                 "club",
                                 "AXE",
                                 "dagger",
                                 "Bow",
                                 "flail",
                                 "\xC9p\xE9",
                                 "ep\xE9",
                                 "epe",
                                 "long shared prefix of names, one",
                                 "Long Shared Prefix Of Names, One",
                                 "long shared prefix of names, two",
                                 "long shared prefix of names-two",
                                 "long shared prefix of names",
                                 "s\xDF"};
    std::vector<std::unique_ptr<ItemRecord>> owned;
    std::vector<ItemRecord*> items;
    unsigned seed = 7;
    for (int i = 0; i < 3000; ++i) {
        // A fixed seed repeats the same sequence in every run, and unsigned overflow wraps by
        // definition. The index comes from the upper bits, as the low bits of such a generator
        // repeat quickly.
        seed = seed * 1103515245u + 12345u;
        // Every third item, 1000 of 3000, also goes into Old, so the batch has to keep two arrays
        // of different length in order.
        owned.push_back(
            makeItem(names[(seed >> 16) % std::size(names)], i % 3 ? "Melee" : "Melee;Old"));
        items.push_back(owned.back().get());
    }
    CategoryIndex oneByOne;
    CategoryIndex together;
    for (ItemRecord* item : items)
        categoryIndexAdd(oneByOne, *item);
    categoryIndexAddAll(together, items);
    for (const char* category : {"Melee", "Old"})
        EXPECT_EQ(recordsIn(together, category), recordsIn(oneByOne, category)) << category;
}

TEST(CategoryIndexTest, MasterListMakesItsIndexOnFirstUse) {
    // The index pointer is null until categoryIndexOf is first called; later calls return the same
    // object.
    DataSheetCategory category;
    EXPECT_EQ(category.index, nullptr);
    CategoryIndex& index = categoryIndexOf(category);
    EXPECT_EQ(&categoryIndexOf(category), &index);
}

} // namespace
