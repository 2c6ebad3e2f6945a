/*
 * Checks that a tree of data sheet items and the list box showing it stay in step while items are
 * inserted, merged and taken out. The fixture builds a small tree without a box, fills the box
 * from it and opens the first sublist, so a test starts from five known lines. Tests then change
 * the tree through the box and compare the shown lines, the selection and the links in the
 * records. Sort order, the refusal of loose items at the root and the categories proposed for a
 * new item are covered as well.
 */
#include "tests/datasheets/data_sheet_tree_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

namespace {

class DataSheetTreeTest : public testing::Test {
  protected:
    void SetUp() override { build(); }
    // Can be called again within a test: it empties the box and frees the old tree first, so
    // pointers taken from an earlier build no longer hold.
    void build() {
        box.lines.clear();
        box.selected = -1;
        top.reset();
        // While this is set, insert() passes no box, so the tree grows without touching any line.
        // The box is filled in one go afterwards.
        building = true;
        // Gear (open): Lantern, Rope, Weapons (closed sublist with Dagger)
        // Skills (closed): Climb
        ItemRecord* gear = insert(nullptr, makeEntry("Gear", true));
        insert(nullptr, makeEntry("Skills", true));
        // Rope goes in before Lantern on purpose: the expected lines show Lantern first, so the
        // order comes from the insertion and not from the calls.
        insert(gear, makeEntry("Rope"));
        insert(gear, makeEntry("Lantern"));
        ItemRecord* weapons = insert(gear, makeEntry("Weapons", true));
        insert(weapons, makeEntry("Dagger"));
        insert(findChild(top.get(), "Skills"), makeEntry("Climb"));
        building = false;
        fillItemListBox(box, top.get(), {}, {});
        toggleSublistOpen(box, 0, *top, {}, {});
    }
    // Returns the record now in the tree. That is nullptr when the item is refused, and the
    // existing sublist when the new one was merged into it.
    ItemRecord* insert(ItemRecord* parent, std::unique_ptr<ItemRecord> item) {
        return insertDataSheetItem(top, building ? nullptr : &box, parent, std::move(item));
    }
    bool building = false;
    // Gear sorts before Skills, so it heads the top-level chain. This holds until a test takes
    // Gear out.
    ItemRecord* gear() { return top.get(); }

    MessageRecorder messages;
    std::unique_ptr<ItemRecord> top;
    LineListBox box;
};

} // namespace

TEST_F(DataSheetTreeTest, InsertsInNameOrderWithTheLineWhereTheOrderPutsIt) {
    // The "+" marks a sublist whether it is open or closed: Gear is open here and Weapons is not.
    EXPECT_EQ(box.shown(),
              (std::vector<std::string>{"+Gear", "  Lantern", "  Rope", "  +Weapons", "+Skills"}));
    struct Case {
        const char* name;
        bool sublist;
        std::vector<std::string> expected;
    } cases[] = {
        // Before everything, between, after an equal name, after a closed sublist.
        {"axe", false, {"+Gear", "  axe", "  Lantern", "  Rope", "  +Weapons", "+Skills"}},
        {"Map", false, {"+Gear", "  Lantern", "  Map", "  Rope", "  +Weapons", "+Skills"}},
        {"rope", false, {"+Gear", "  Lantern", "  Rope", "  rope", "  +Weapons", "+Skills"}},
        {"Zither", false, {"+Gear", "  Lantern", "  Rope", "  +Weapons", "  Zither", "+Skills"}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh tree, so the expected lines hold just the one added name.
        build();
        ItemRecord* added = insert(gear(), makeEntry(c.name, c.sublist));
        EXPECT_EQ(box.shown(), c.expected) << c.name;
        EXPECT_TRUE(box.consistent()) << c.name;
        EXPECT_EQ(box.selected, added->line) << c.name;
        // Siblings are numbered from 0 without gaps, so those behind the new item must have moved
        // up by one.
        int position = 0;
        for (ItemRecord* child = gear()->firstChild.get(); child; child = child->next.get())
            EXPECT_EQ(child->index, position++) << c.name;
    }
}

TEST_F(DataSheetTreeTest, AnItemGoesAfterTheOpenSubtreeOfThePreviousSibling) {
    ItemRecord* weapons = findChild(gear()->firstChild.get(), "Weapons");
    toggleSublistOpen(box, weapons->line, *weapons, {}, {});
    insert(gear(), makeEntry("Whetstone"));
    EXPECT_EQ(box.shown(), (std::vector<std::string>{"+Gear", "  Lantern", "  Rope", "  +Weapons",
                                                     "    Dagger", "  Whetstone", "+Skills"}));
    EXPECT_TRUE(box.consistent());
}

TEST_F(DataSheetTreeTest, ClosedParentsAndTheRootShowNothingOrRefuse) {
    const std::vector<std::string> before = box.shown();
    // Skills is closed, so Swim joins the chain in the tree but gets no line.
    insert(findChild(top.get(), "Skills"), makeEntry("Swim"));
    EXPECT_EQ(box.shown(), before);
    EXPECT_EQ(chainNames(findChild(top.get(), "Skills")->firstChild.get()),
              (std::vector<std::string>{"Climb", "Swim"}));

    // Only sublists may stand at the top level. The refusal returns nullptr, reports one message
    // and leaves the box alone.
    EXPECT_EQ(insert(nullptr, makeEntry("Loose")), nullptr);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Can't insert item in root of datasheet"});
    EXPECT_EQ(box.shown(), before);
}

TEST_F(DataSheetTreeTest, ASublistMeetingOneOfTheSameNameGivesItItsChildren) {
    // Entries made here are detached, so their children are linked by hand, already in name order.
    // The insertion has to set depth and parent for the whole branch.
    auto weapons = makeEntry("WEAPONS", true);
    auto bow = makeEntry("Bow");
    auto dagger = makeEntry("Dagger");
    auto inner = makeEntry("Exotic", true);
    inner->firstChild = makeEntry("Whip");
    bow->next = std::move(dagger);
    bow->next->next = std::move(inner);
    weapons->firstChild = std::move(bow);
    ItemRecord* result = insert(gear(), std::move(weapons));
    ItemRecord* existing = findChild(gear()->firstChild.get(), "Weapons");
    // The sublist already in the tree survives with its own spelling, and the caller gets that
    // record back instead of the one passed in.
    EXPECT_EQ(result, existing);
    // Merging does not drop equal names: the Dagger that was there and the one brought along both
    // stay.
    EXPECT_EQ(chainNames(existing->firstChild.get()),
              (std::vector<std::string>{"Bow", "Dagger", "Dagger", "Exotic"}));
    ItemRecord* exotic = findChild(existing->firstChild.get(), "Exotic");
    // Gear is at depth 0 and Weapons at 1, so Exotic lands at 2 and its child Whip at 3.
    EXPECT_EQ(exotic->depth, 2);
    EXPECT_EQ(exotic->firstChild->depth, 3);
    EXPECT_EQ(exotic->firstChild->parent, exotic);
    EXPECT_EQ(chainNames(gear()->firstChild.get()),
              (std::vector<std::string>{"Lantern", "Rope", "Weapons"}));
}

TEST_F(DataSheetTreeTest, TakingOutSelectsTheLineNowThereAndKeepsLinesInStep) {
    ItemRecord* rope = findChild(gear()->firstChild.get(), "Rope");
    std::unique_ptr<ItemRecord> taken = takeDataSheetItemOut(top, &box, *rope);
    // The caller receives the record itself, not a copy, and owns it from then on.
    EXPECT_EQ(taken.get(), rope);
    EXPECT_EQ(box.shown(),
              (std::vector<std::string>{"+Gear", "  Lantern", "  +Weapons", "+Skills"}));
    EXPECT_EQ(box.selected, 2);
    EXPECT_TRUE(box.consistent());
    EXPECT_EQ(findChild(gear()->firstChild.get(), "Weapons")->index, 1);

    // The last line: the new last line is selected. Inside a closed sublist:
    // no line changes.
    takeDataSheetItemOut(top, &box, *findChild(top.get(), "Skills")->firstChild);
    EXPECT_EQ(box.count(), 4);
    takeDataSheetItemOut(top, &box, *findChild(top.get(), "Skills"));
    EXPECT_EQ(box.selected, 2);

    // An open sublist closes with its lines.
    takeDataSheetItemOut(top, &box, *gear());
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.selected, -1);
}

TEST(DataSheetTreeSorted, FindsAnUnsortedChainAtAnyDepth) {
    // Names compare without regard to case: "b" before "C" counts as sorted, though plain byte
    // order would put "C" first.
    auto top = makeEntry("A", true);
    top->firstChild = makeEntry("b");
    top->firstChild->next = makeEntry("C", true);
    top->firstChild->next->firstChild = makeEntry("x");
    EXPECT_TRUE(isDataSheetTreeSorted(top.get()));
    // "x" followed by "W" is out of order inside the nested sublist, while the chains above it
    // stay sorted. The check has to go down into children to see it.
    top->firstChild->next->firstChild->next = makeEntry("W");
    EXPECT_FALSE(isDataSheetTreeSorted(top.get()));
}

// A new item starts in the categories of the sublists it is made in,
// outermost first, with a ";" in a name kept inside its entry.
TEST_F(DataSheetTreeTest, ANewItemStartsInTheCategoriesOfItsSublists) {
    ItemRecord* weapons = findChild(gear()->firstChild.get(), "Weapons");
    ASSERT_NE(weapons, nullptr);
    EXPECT_EQ(categoriesOfNewItemIn(*gear()), "Gear");
    EXPECT_EQ(categoriesOfNewItemIn(*weapons), "Gear;Weapons");
    // Renaming the record in place is enough, because the categories are built from the current
    // names of the sublist and its parents.
    weapons->name = "Blades;Bows";
    EXPECT_EQ(categoriesOfNewItemIn(*weapons), "Gear;Blades\\;Bows");
}
