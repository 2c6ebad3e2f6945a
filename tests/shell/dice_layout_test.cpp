/*
 * Checks the die roller's geometry, names, sounds and totals on hand-made roll records, without a
 * window. Most tests build their records with die and boundary; the last one rolls a real
 * expression and lays out what comes back.
 */
#include "shell/dice_layout.h"

#include "core/dice_expression.h"

#include <gtest/gtest.h>

namespace {

// The box size is set here because layoutDice places the boxes by the width and height they
// already have.
DieRollRecord die(int sides, int value, int offset = 0, bool card = false) {
    DieRollRecord record;
    record.sides = sides;
    record.value = value;
    record.offset = offset;
    record.isCard = card;
    record.width = 30;
    record.height = 30;
    return record;
}

// Negative sides mark the place of a semicolon between two groups of dice; the record is no die.
DieRollRecord boundary() {
    DieRollRecord record;
    record.sides = -1;
    return record;
}

} // namespace

TEST(DiceLayoutTest, TwoDiceAreCentredSideBySideAboveTheText) {
    DieRollList records{die(6, 3), die(6, 5)};
    layoutDice(records, DiceRect{0, 0, 200, 200}, 170);
    // Block 68 wide and 30 high, centred in 200 by 170.
    EXPECT_EQ(records[0].x, 66);
    // The first box starts at (200 - 68) / 2 = 66; adding its width of 30 and a gap of 8 gives
    // 104.
    EXPECT_EQ(records[1].x, 104);
    // Centred in the 170 above the text, not in the full 200: (170 - 30) / 2 = 70.
    EXPECT_EQ(records[0].y, 70);
    EXPECT_EQ(records[1].y, 70);
}

TEST(DiceLayoutTest, ASemicolonBoundaryStartsANewRow) {
    DieRollList records{die(6, 1), die(6, 2), boundary(), die(20, 7)};
    layoutDice(records, DiceRect{0, 0, 300, 300}, 270);
    EXPECT_EQ(records[0].y, records[1].y);
    EXPECT_EQ(records[3].y, records[0].y + 30 + kDiceMargin);
    // Both rows hold more than one record, yet they share their left edge: the shorter row is not
    // centred by itself.
    EXPECT_EQ(records[3].x, records[0].x);
}

TEST(DiceLayoutTest, DiceThatDoNotFitWrapAndATallBlockStartsAtTheTop) {
    DieRollList records(100, die(6, 4));
    layoutDice(records, DiceRect{0, 0, 120, 100}, 80);
    // Three dice a row (8 + 3 * 38 = 122 > 120 would not fit a fourth).
    EXPECT_EQ(records[0].y, records[2].y);
    EXPECT_GT(records[3].y, records[2].y);
    EXPECT_EQ(records[0].y, kDiceMargin) << "taller than the room: from the top";
    // Rows start at 8, 46, 84 and so on. The first two end at 38 and 76, so 6 dice lie above the
    // line at 80 and the other 94 reach below it.
    int below = 0;
    for (const DieRollRecord& record : records)
        below += record.y + record.height > 80;
    EXPECT_GT(below, 90) << "most are below the text line and are not drawn";
}

TEST(DiceLayoutTest, BoxesGrowBySevenEighths) {
    // A width below the height is raised to it, so 8 by 16 counts as 16 by 16 and grows to 16 + 14
    // = 30. A width of 24 becomes 24 + 21 = 45, and with false nothing is added.
    EXPECT_EQ(dieBoxSize(8, 16, true), (DicePoint{30, 30}));
    EXPECT_EQ(dieBoxSize(24, 16, true), (DicePoint{45, 30}));
    EXPECT_EQ(dieBoxSize(8, 16, false), (DicePoint{16, 16}));
}

TEST(DiceLayoutTest, PolygonsStartAtTheTop) {
    std::vector<DicePoint> ten = polygonCorners(10, DiceRect{0, 0, 40, 40});
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten[0], (DicePoint{20, 0}));
    EXPECT_EQ(ten[5], (DicePoint{20, 40}));
    std::vector<DicePoint> triangle = polygonCorners(3, DiceRect{0, 0, 40, 40});
    // Corners run clockwise from the top. The triangle is 34 high in a box of 40, which leaves 3
    // above and 3 below.
    EXPECT_EQ(triangle, (std::vector<DicePoint>{{20, 3}, {40, 37}, {0, 37}}));
}

TEST(DiceLayoutTest, PipsOfEveryFace) {
    for (int value = 1; value <= 6; ++value)
        EXPECT_EQ(d6Pips(value).size(), static_cast<size_t>(value));
    // Values that no face has give an empty list.
    EXPECT_TRUE(d6Pips(0).empty());
    EXPECT_TRUE(d6Pips(7).empty());
    EXPECT_EQ(d6Pips(1), (std::vector<DicePoint>{{1, 1}}));
}

TEST(DiceLayoutTest, PictureNamesOfDiceAndCards) {
    struct Case {
        DieRollRecord record;
        const char* name;
    };
    // The value after the tilde already includes the offset, which is how a d8+2 can show 9. Three
    // sides with offset -2 are named dF and show a sign, and cards are numbered from 1, the 2S, to
    // 52, the AD.
    const Case cases[] = {
        {die(6, 3), "d6~3"},          {die(10, 0, -1), "d10-1~0"}, {die(3, 1, -2), "dF~+"},
        {die(3, -1, -2), "dF~-"},     {die(8, 9, 2), "d8+2~9"},    {die(52, 1, 0, true), "2S"},
        {die(52, 52, 0, true), "AD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dieBitmapName(c.record), c.name);
}

TEST(DiceLayoutTest, CardLabelsCutOffTheSuit) {
    EXPECT_EQ(cardLabel("10H").rank, "10");
    EXPECT_EQ(cardLabel("10H").suit, 'H');
    EXPECT_EQ(cardLabel("J").suit, 0) << "a joker has no suit";
    // The last character is cut off only when it is a suit, so the 2 stays in the rank.
    EXPECT_EQ(cardLabel("J2").suit, 0);
    EXPECT_EQ(cardLabel("J2").rank, "J2");
}

TEST(DiceLayoutTest, BodyTotalCountsOrdinarySixSidersOnly) {
    bool any = false;
    DieRollList records{die(6, 1), die(6, 6), die(6, 3), die(10, 6), boundary()};
    EXPECT_EQ(bodyTotal(records, any), 3);
    EXPECT_TRUE(any);
    DieRollList noSixes{die(20, 6)};
    // The first call left the flag true, so this one also shows that it is cleared.
    EXPECT_EQ(bodyTotal(noSixes, any), 0);
    EXPECT_FALSE(any);
}

TEST(DiceLayoutTest, SoundsFollowTheKindAndNumberOfDice) {
    struct Case {
        DieRollList records;
        const char* sound;
    };
    // Records are counted, boundaries included: two dice with a boundary between them give
    // 3dice.wav. An empty roll sounds like one die.
    const Case cases[] = {
        {{die(52, 4, 0, true), die(52, 9, 0, true)}, "cards.wav"},
        {{die(2, 1, -1)}, "coin.wav"},
        {{}, "1die.wav"},
        {{die(20, 4)}, "1die.wav"},
        {{die(20, 4), die(6, 1)}, "2dice.wav"},
        {{die(6, 1), boundary(), die(8, 1)}, "3dice.wav"},
        {DieRollList(4, die(3, 0, -2)), "severaldice.wav"},
        {DieRollList(7, die(6, 2)), "manyDice.wav"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rollSoundFile(c.records), c.sound);
}

TEST(DiceLayoutTest, ARealRollLaysOutEveryDie) {
    std::string result;
    DieRollList records;
    ASSERT_EQ(rollDiceExpression("2d6;1d20", result, &records), 1);
    for (DieRollRecord& record : records) {
        // Boundaries keep the size they came with; only real dice get a box.
        if (record.sides > 0)
            record.width = record.height = 30;
    }
    layoutDice(records, DiceRect{0, 0, 300, 200}, 170);
    // Boundary records are checked too, so their x may not be negative either.
    for (const DieRollRecord& record : records)
        EXPECT_GE(record.x, 0);
}
