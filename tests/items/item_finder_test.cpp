/*
 * Checks the search for an item by part of its name, in a tree shown with sublists and in a flat
 * alphabetical list. The fixture builds a small tree, fills the list box from it and makes a new
 * ItemFinder for each search. What carries over from one search to the next is therefore the box
 * with its current line and the open flags of the records. A search starts after the current line
 * and makes its find the current one, which is why the tests set box.current first and read the
 * name there afterwards.
 */
#include "items/item_finder.h"
#include "tests/items/selection_fixture.h"
#include "tests/support/message_recorder.h"
#include "valuation/item_list_lines.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// Apple, Spices{Bread, Cellar{Cheese}, Empty{}}, Dates: sublists closed.
class ItemFinderTest : public testing::Test {
  protected:
    void SetUp() override {
        tree.add("Apple").category = "Food";
        spices = &tree.sublist("Spices");
        tree.add("Bread", spices).category = "Food;Baked";
        cellar = &tree.sublist("Cellar", spices);
        tree.add("Cheese", cellar).category = "Food";
        tree.sublist("Empty", spices);
        tree.add("Dates").category = "Fruit";
        // Filled last, when the tree is complete. With the sublists closed the box shows three
        // lines: Apple, Spices and Dates.
        fillItemListBox(box, tree.first.get(), {}, {});
    }

    // Collects what the walk visits until it is back at the start, where nextInTree() returns
    // null. The start itself is therefore not in the result.
    Names walkFrom(ItemRecord* start) {
        Names names;
        for (ItemRecord* item = nextInTree(start, tree.first.get(), start); item;
             item = nextInTree(item, tree.first.get(), start))
            names.push_back(textOrEmpty(item->name));
        return names;
    }

    ItemFinder finder(ItemOfferTest rules = {}, std::string category = {},
                      bool alphabetical = false) {
        return ItemFinder(nullptr, box, tree.first.get(), std::move(rules), std::move(category),
                          alphabetical);
    }

    // Reads the record through the box, so it shows both that the current line moved and that the
    // right record stands on it.
    std::string currentName() const {
        const ItemRecord* record = box.itemData(box.current);
        return record ? textOrEmpty(record->name) : "(none)";
    }

    MessageRecorder messages;
    TreeBuilder tree;
    ItemRecord* spices = nullptr;
    ItemRecord* cellar = nullptr;
    FakeSelectionListBox box;
};

} // namespace

TEST_F(ItemFinderTest, TreeWalkEntersSublistsClimbsOutAndWraps) {
    ItemRecord* bread = spices->firstChild.get();
    // From Bread the walk goes into Cellar, passes the childless Empty, climbs two levels to Dates
    // and wraps to Apple. Sublists are passed through but not returned, so their names are missing
    // here.
    EXPECT_EQ(walkFrom(bread), (Names{"Cheese", "Dates", "Apple"}));
    // A sublist as the start still ends the walk, although the walk never returns sublists.
    EXPECT_EQ(walkFrom(spices), (Names{"Bread", "Cheese", "Dates", "Apple"}));
    EXPECT_EQ(walkFrom(tree.first.get()), (Names{"Bread", "Cheese", "Dates"}));
    EXPECT_EQ(nextInTree(nullptr, tree.first.get(), nullptr), nullptr);
}

TEST_F(ItemFinderTest, FindsInsideClosedSublistsAndOpensThem) {
    box.current = 0;
    ASSERT_EQ(finder().findItem("EES"), 1);

    // Spices and Cellar had to be opened to show Cheese. Opening Spices also brings up the line of
    // Empty, which has nothing below it.
    EXPECT_EQ(box.names(),
              (Names{"Apple", "Spices", "Bread", "Cellar", "Cheese", "Empty", "Dates"}));
    EXPECT_EQ(currentName(), "Cheese");
    EXPECT_TRUE(spices->hasFlag(kItemOpen) && cellar->hasFlag(kItemOpen));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ItemFinderTest, NextGoesOnInTreeOrderAndWrapsButNeverMatchesTheStart) {
    box.current = 0;
    ASSERT_EQ(finder().findItem("a"), 1);
    EXPECT_EQ(currentName(), "Bread");
    ASSERT_EQ(finder().findItem("a"), 1);
    EXPECT_EQ(currentName(), "Dates");
    ASSERT_EQ(finder().findItem("a"), 1);
    EXPECT_EQ(currentName(), "Apple");

    // Only Apple contains this text, and Apple is the current line, so the search comes round
    // without a match and the current line stays.
    EXPECT_EQ(finder().findItem("appl"), 0);
    EXPECT_EQ(currentName(), "Apple");
    EXPECT_EQ(messages.texts(), (Names{"No item with the text 'appl' in its name was found."}));
    EXPECT_EQ(messages.messages()[0].caption, "Not Found");
}

TEST_F(ItemFinderTest, DisplayCategoryAndRulesHideItemsAndNameThemWhenNothingIsFound) {
    const ItemOfferTest noCheese = [](const ItemRecord& record, const ItemRecord*) {
        return textOrEmpty(record.name) != "Cheese";
    };
    box.current = 0;
    EXPECT_EQ(finder(noCheese).findItem("chee"), 0);
    EXPECT_EQ(finder(noCheese).findItem("brea"), 1);

    FakeSelectionListBox flat;
    fillFlatItemListBox(flat, tree.first.get(), {}, "Food");
    // The finder works on the fixture's box, so the flat lines are copied there: Apple, Bread and
    // Cheese. Bread belongs because "Food" is one of its two categories.
    box.lines = flat.lines;
    box.current = 0;
    EXPECT_EQ(finder({}, "Food").findItem("dat"), 0);
    EXPECT_EQ(finder({}, "Food").findItem("chee"), 1);
    EXPECT_EQ(currentName(), "Cheese");
    EXPECT_EQ(finder(noCheese, "Food").findItem("xyz"), 0);

    // Five searches, three of them without a find: each failure leaves one message, in the order
    // of the calls, and names the rules, the category or both as what may have hidden the item.
    EXPECT_EQ(messages.texts(),
              (Names{"No item with the text 'chee' in its name was found with the selection rules "
                     "currently active.",
                     "No item with the text 'dat' in its name was found in the selected category.",
                     "No item with the text 'xyz' in its name was found with the selection rules "
                     "and category currently active."}));
}

TEST_F(ItemFinderTest, AlphabeticalFormSearchesTheShownLinesFromTheNextOne) {
    FakeSelectionListBox flat;
    fillFlatItemListBox(flat, tree.first.get(), {}, {});
    box.lines = flat.lines;
    box.current = 2; // Cheese
    // Cheese contains an "e" too, but the search begins on the line after it. The next search, for
    // "pp", wraps from the last line to the first.
    ASSERT_EQ(finder({}, {}, true).findItem("e"), 1);
    EXPECT_EQ(currentName(), "Dates");
    ASSERT_EQ(finder({}, {}, true).findItem("pp"), 1);
    EXPECT_EQ(currentName(), "Apple");
    // Still the four items: no sublist line was added to the flat list to show a find.
    EXPECT_EQ(box.count(), 4);
}
