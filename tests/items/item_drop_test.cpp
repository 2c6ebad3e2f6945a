// Dropping dragged items within a list, into another list and into another
// sheet, checked by the lists the fake list boxes show and the sheets the
// drops leave behind.
#include "items/item_drop.h"
#include "sheet/game_systems.h"
#include "tests/items/list_command_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace list_fixture;

// Clears the game system list, which outlives a single test, both before and after each one, so
// that no test sees what reading another's sheets left there.
class ItemDropTest : public testing::Test {
  protected:
    ItemDropTest() { gameSystemList.clear(); }
    ~ItemDropTest() override { gameSystemList.clear(); }

    // Drops the named lines of the source list after the line of the
    // destination's record of that name (none: the top).
    int drop(bool copy, OpenSheet& from, int fromList, std::initializer_list<const char*> names,
             OpenSheet& to, int toList, const char* onto) {
        // Owns the collected items and must live until the drop returns, since the drop gets them
        // by reference.
        auto set = from.collect(fromList, names);
        // The line -1 stands for a drop at the top of the list.
        const int line = onto ? to.box(toList).lineOf(onto) : -1;
        // Source and destination may be the same sheet and even the same list, which is how the
        // tests make a move within a list.
        return dropItemsOnSheet(copy, {from.sheet, from.list(fromList), &from.box(fromList)},
                                {to.sheet, to.list(toList), &to.box(toList)}, line, *set, nullptr);
    }

    MessageRecorder messages;
};

TEST_F(ItemDropTest, AMoveWithinTheListGoesAfterTheLineItIsDroppedOn) {
    OpenSheet open(readSampleFile("tamsin.chr"));
    EXPECT_EQ(drop(false, open, kSkills, {"Juggling"}, open, kSkills, "Swordplay"), 1);
    EXPECT_EQ(open.box(kSkills).shown(), "Swordplay;Juggling;Lore;.Herbcraft;.Starlore;");
    // The selection goes along with the moved item to its new line.
    EXPECT_EQ(open.box(kSkills).selectedLines(), std::vector<int>{1});
    EXPECT_EQ(open.list(kSkills).firstItem->next->extras().autoParent, 1) << "same sheet, same ids";
    // The sheet's id counter does not move, because an item that stays in its sheet needs no new
    // id.
    EXPECT_EQ(open.sheet.autoId, 3);
    EXPECT_TRUE(open.sheet.flags & kSheetModified);

    EXPECT_EQ(drop(false, open, kSkills, {"Juggling"}, open, kSkills, nullptr), 1);
    EXPECT_EQ(open.box(kSkills).shown(), "Juggling;Swordplay;Lore;.Herbcraft;.Starlore;");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(ItemDropTest, ASublistDroppedIntoItselfIsRefusedAndNothingMoves) {
    OpenSheet open(readSampleFile("tamsin.chr"));
    // The written text of the whole sheet serves as a snapshot, so the comparison at the end
    // catches any change, not just one in this list.
    const std::string before = open.written();
    // Starlore is a child of Lore, so its line lies inside the sublist being dragged.
    EXPECT_EQ(drop(false, open, kSkills, {"Lore"}, open, kSkills, "Starlore"), 0);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Drop Not Allowed");
    EXPECT_EQ(messages.texts()[0],
              "The sublist Lore may not be dropped into itself or one of its children.");
    EXPECT_EQ(open.written(), before);
    EXPECT_FALSE(open.sheet.flags & kSheetModified);
}

TEST_F(ItemDropTest, AMoveToAnotherListOfTheSheetLeavesTheAddedItemsWhereTheyAre) {
    OpenSheet open(readSampleFile("tamsin.chr"));
    EXPECT_EQ(drop(false, open, kSkills, {"Lore"}, open, kAttributes, "Wits"), 1);
    EXPECT_EQ(open.box(kAttributes).shown(), "Might;Agility;Wits;Lore;") << "moved closed";
    EXPECT_EQ(open.box(kSkills).shown(), "Swordplay;Juggling;");
    EXPECT_EQ(open.box(kSkills).selectedLines(), std::vector<int>{1}) << "the caret line stays";
    // Lore is the fourth item of its new list, after Might, Agility and Wits.
    const ItemRecord& lore = *open.list(kAttributes).firstItem->next->next->next;
    // The item remembers the list it came from.
    EXPECT_EQ(textOrEmpty(lore.extras().sourceCategory), "Skills");
    // Starlore keeps its id 1 inside the moved sublist, so Juggling, left behind in Skills, still
    // refers to it through autoParent.
    EXPECT_EQ(lore.firstChild->next->extras().autoId, 1);
    EXPECT_EQ(open.list(kSkills).firstItem->next->extras().autoParent, 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{}) << "no question within a sheet";
}

TEST_F(ItemDropTest, ACopyIntoAnotherSheetTakesTheAssociatedItemsWithNewIds) {
    OpenSheet source(readSampleFile("tamsin.chr"));
    OpenSheet destination(readSampleFile("tamsin.chr"));
    const std::string sourceBefore = source.written();
    // Answers the question whether Juggling, which Starlore added, should be copied too.
    messages.answer(kAnswerYes);
    EXPECT_EQ(drop(true, source, kSkills, {"Lore"}, destination, kAttributes, "Might"), 1);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Copy Associated Items?");
    EXPECT_EQ(destination.box(kAttributes).shown(), "Might;Lore;Agility;Wits;");
    // Juggling shows twice: the destination had one already, and the copied one goes in as an item
    // of its own.
    EXPECT_EQ(destination.box(kSkills).shown(),
              "Swordplay;Lore;.Herbcraft;.Starlore;Juggling;Juggling;");
    const ItemRecord& starlore = *destination.list(kAttributes).firstItem->next->firstChild->next;
    // Three steps from Swordplay lead past Lore and the first Juggling to the copied one at the
    // end.
    const ItemRecord& juggling = *destination.list(kSkills).firstItem->next->next->next;
    // The destination's own Starlore already has id 1, so the copy must get another, and the
    // copied Juggling must point to that new id.
    EXPECT_NE(starlore.extras().autoId, 1);
    EXPECT_EQ(juggling.extras().autoParent, starlore.extras().autoId);
    EXPECT_EQ(source.written(), sourceBefore);
    EXPECT_FALSE(source.sheet.flags & kSheetModified);
    EXPECT_TRUE(destination.sheet.flags & kSheetModified);
}

TEST_F(ItemDropTest, AMoveIntoAnotherSheetAsksAboutItsLevelAndLeavesTheAddedItemsOnNo) {
    OpenSheet source(readSampleFile("tamsin.chr"));
    OpenSheet destination(readSampleFile("tamsin.chr"));
    // One level apart is enough to bring up the question about the game system level.
    destination.sheet.level = source.sheet.level + 1;
    messages.answer(kAnswerNo);
    // No to that question ends the drop with 0. The same drop below still finds Lore in the
    // source.
    EXPECT_EQ(drop(false, source, kSkills, {"Lore"}, destination, kSkills, nullptr), 0);
    EXPECT_EQ(messages.messages().back().caption, "Different Game System Level");

    // The answers are used in the order of the questions: yes to the differing level, then no to
    // the associated items.
    messages.answer(kAnswerYes);
    messages.answer(kAnswerNo);
    EXPECT_EQ(drop(false, source, kSkills, {"Lore"}, destination, kSkills, nullptr), 1);
    EXPECT_EQ(messages.messages().back().caption, "Move Associated Items?");
    // Juggling stays in the source because of the no, although the sublist that added it has gone.
    EXPECT_EQ(source.box(kSkills).shown(), "Swordplay;Juggling;");
    // The moved Lore arrives closed at the top; the second Lore is the destination's own.
    EXPECT_EQ(destination.box(kSkills).shown(),
              "Lore;Swordplay;Lore;.Herbcraft;.Starlore;Juggling;");
    EXPECT_TRUE(source.sheet.flags & kSheetModified);
    EXPECT_TRUE(destination.sheet.flags & kSheetModified);
}

TEST_F(ItemDropTest, ADropThatWouldOverflowAListIsRefused) {
    // Attributes holds three items, so with a maximum of four there is room for one but not for
    // two.
    OpenSheet open(replaceOnce(readSampleFile("tamsin.chr"), "maxitems 6", "maxitems 4"));
    const std::string before = open.written();
    // The drop is refused as a whole: 3 + 2 is more than 4, and the one item that would fit is not
    // moved either.
    EXPECT_EQ(drop(false, open, kSkills, {"Swordplay", "Juggling"}, open, kAttributes, "Wits"), 0);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"The items may not be dropped here because the capacity "
                                       "of the Attributes list would be exceeded."});
    EXPECT_EQ(open.written(), before);
}

TEST_F(ItemDropTest, TheDropLineFollowsThePoint) {
    struct Case {
        int y, top, count, line;
    };
    const Case cases[] = {
        {-1, 0, 5, -1}, {0, 0, 5, 0}, {25, 0, 5, 2}, {25, 2, 5, 4}, {200, 0, 5, 4}, {10, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dropLineAt(c.y, c.top, 10, c.count), c.line) << c.y << " " << c.top;
}

} // namespace
