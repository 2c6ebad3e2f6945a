/*
 * Rolls dice expressions and compares the result text with the recorded dice, or with the range
 * the expression allows. The roll() helper gathers the return code, the text and the list of
 * records of one call. Tests that roll use a fixture that sets the seed first, and repeat a roll
 * many times where one result would prove little. Refusals are read through a MessageRecorder,
 * which has to exist before the roll that shows the message.
 */
#include "core/dice_expression.h"

#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Empty parts are kept, so the size of the result is the number of separators plus one, and an
// empty text gives one empty part. For the last part end is npos; the count is then too large and
// substr cuts it off at the end of the text.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// A record whose sides is -1 is no die but marks where one roll of a semicolon list ends and the
// next begins. The comparison adds 1 for such a record and 0 for a die.
int countBoundaries(const DieRollList& list) {
    int count = 0;
    for (const DieRollRecord& record : list)
        count += record.sides == -1;
    return count;
}

struct Roll {
    int ok;
    std::string result;
    DieRollList list;
};

Roll roll(const std::string& rollText) {
    Roll r;
    r.ok = rollDiceExpression(rollText, r.result, &r.list);
    return r;
}

class DiceExpressionTest : public testing::Test {
  protected:
    // Seeding before each test of the fixture lets a test see the same dice whether it runs alone
    // or after the others.
    void SetUp() override { seedRandomNumbers(20261214); }
};

TEST_F(DiceExpressionTest, SumsAndRecordsEachDie) {
    for (int i = 0; i < 300; ++i) {
        Roll r = roll("3d6 + 2");
        ASSERT_EQ(r.ok, 1);
        int total = std::stoi(r.result);
        ASSERT_GE(total, 5);
        ASSERT_LE(total, 20);
        ASSERT_EQ(r.list.size(), 3u);
        // The sum starts at the constant 2 because the list holds dice alone: three records for
        // 3d6 + 2, whose total lies between 3 + 2 and 18 + 2.
        int sum = 2;
        for (const DieRollRecord& die : r.list) {
            EXPECT_EQ(die.sides, 6);
            EXPECT_EQ(die.x, -1);
            sum += die.value;
        }
        EXPECT_EQ(sum, total);
    }
}

TEST_F(DiceExpressionTest, KeepBestRecordsEveryDieHighestFirst) {
    for (int i = 0; i < 200; ++i) {
        // Four dice are rolled and the best three totalled. The dropped die stays in the list as
        // its last record, so the total is that of the first three.
        Roll r = roll("3:4d6");
        ASSERT_EQ(r.ok, 1);
        ASSERT_EQ(r.list.size(), 4u);
        for (std::size_t k = 1; k < 4; ++k)
            ASSERT_GE(r.list[k - 1].value, r.list[k].value);
        EXPECT_EQ(std::stoi(r.result), r.list[0].value + r.list[1].value + r.list[2].value);
    }
}

TEST_F(DiceExpressionTest, RefusedSpecificationsShowTheirMessage) {
    // The last row asks for 1000 * 1000 * 2 = 2,000,000 dice: the limit of 1,000,000 holds for the
    // whole product, though no factor passes 1000.
    struct Case {
        const char* rollText;
        const char* caption;
        const char* text;
    } cases[] = {
        {"4:3d6", "Illegal Die Specification",
         "Number of dice to total is greater than dice rolled."},
        {"3:4", "Illegal Die Specification",
         "Die size missing after dice to total and dice to roll."},
        {"3:1001d6", "Too Many Dice", "More than 1000 dice may not be rolled."},
        {"32768d6", "Number Too Large", "Die values cannot be greater than 32767."},
        {"2d99999", "Number Too Large", "Die values cannot be greater than 32767."},
        {"d00000", "Number Too Large", "Die values cannot be greater than 32767."},
        {"1000*1000*2d6", "Too Many Dice", "More than 1000000 dice may not be rolled."},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so that the count of one message belongs to this roll
        // alone.
        MessageRecorder recorder;
        Roll r = roll(c.rollText);
        EXPECT_EQ(r.ok, 0) << c.rollText;
        ASSERT_EQ(recorder.messages().size(), 1u) << c.rollText;
        EXPECT_EQ(recorder.messages()[0].caption, c.caption) << c.rollText;
        EXPECT_EQ(recorder.messages()[0].text, c.text) << c.rollText;
    }
}

TEST_F(DiceExpressionTest, SemicolonsSeparateRollsAndStarRepeats) {
    // The list is two d6, a boundary and one d20, four records with the boundary at index 2. In
    // the text a space follows the semicolon, hence the check of the second part's first
    // character.
    Roll separate = roll("2d6;1d20");
    ASSERT_EQ(separate.ok, 1);
    std::vector<std::string> parts = split(separate.result, ';');
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1][0], ' ');
    ASSERT_EQ(separate.list.size(), 4u);
    EXPECT_EQ(separate.list[2].sides, -1);
    EXPECT_EQ(separate.list[3].sides, 20);

    // Repeats are one roll to the list: 3 * 2 = 6 dice with no boundary between them, and commas
    // instead of semicolons in the text.
    Roll repeated = roll("3*2d6");
    ASSERT_EQ(repeated.ok, 1);
    EXPECT_EQ(split(repeated.result, ',').size(), 3u);
    EXPECT_EQ(repeated.list.size(), 6u);
    EXPECT_EQ(countBoundaries(repeated.list), 0);
}

TEST_F(DiceExpressionTest, ArithmeticRunsLeftToRight) {
    // There is no precedence: 2+3x4 is (2 + 3) * 4 = 20, not 14. Comparisons give 1 or 0. Text
    // that cannot go on the expression, as in "7 a 9", ends it without failing, and an empty text
    // gives 0.
    struct Case {
        const char* rollText;
        const char* result;
    } cases[] = {
        {"2+3x4", "20"}, {"10-4", "6"},  {"3=3", "1"}, {"3#3", "0"},  {"3<>4", "1"},
        {"3<3", "0"},    {"3<=3", "1"},  {"4>3", "1"}, {"3>=4", "0"}, {"5", "5"},
        {"7;8", "7; 8"}, {"7 a 9", "7"}, {"", "0"},
    };
    for (const Case& c : cases) {
        Roll r = roll(c.rollText);
        EXPECT_EQ(r.ok, 1) << c.rollText;
        EXPECT_EQ(r.result, c.result) << c.rollText;
    }
}

TEST_F(DiceExpressionTest, DieSizesCountsAndComparisonsStayInTheirRanges) {
    // A size written with a leading zero counts from 0: d06 gives 0 to 5 and d00 gives 0 to 99. A
    // bare d is one six-sided die. 3c4 chooses different numbers from 1 to 4, so its total runs
    // from 1 + 2 + 3 = 6 to 2 + 3 + 4 = 9.
    struct Case {
        const char* rollText;
        int low;
        int high;
    } cases[] = {
        {"4dF", -4, 4},   {"d00", 0, 99}, {"d1", 0, 1},      {"d", 1, 6},
        {"d06", 0, 5},    {"d0", 0, 9},   {"10d6!5", 0, 10}, {"10d6~1", 0, 10},
        {"3d6>10", 0, 1}, {"3c4", 6, 9},  {"3d6a5", 3, 18},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 200; ++i) {
            Roll r = roll(c.rollText);
            ASSERT_EQ(r.ok, 1) << c.rollText;
            int value = std::stoi(r.result);
            ASSERT_GE(value, c.low) << c.rollText;
            ASSERT_LE(value, c.high) << c.rollText;
        }
    }
    Roll counted = roll("10d6!5");
    int atLeastFive = 0;
    for (const DieRollRecord& die : counted.list)
        atLeastFive += die.value >= 5;
    // The result of a ! roll is a number of dice, not a total, so it is counted again here from
    // the records.
    EXPECT_EQ(std::stoi(counted.result), atLeastFive);
}

TEST_F(DiceExpressionTest, CardsAreDealtWithoutReplacement) {
    Roll hand = roll("5p52");
    ASSERT_EQ(hand.ok, 1);
    std::vector<std::string> cards = split(hand.result, ',');
    ASSERT_EQ(cards.size(), 5u);
    // A set drops duplicates, so five entries mean five different cards.
    EXPECT_EQ(std::set<std::string>(cards.begin(), cards.end()).size(), 5u);
    for (const std::string& card : cards)
        EXPECT_NE(std::string("SCHD").find(card.back()), std::string::npos) << card;
    for (const DieRollRecord& record : hand.list)
        EXPECT_TRUE(record.isCard);

    // Dealing the whole deck makes the joker certain to come, whatever the seed.
    Roll deck = roll("53p53");
    std::vector<std::string> all = split(deck.result, ',');
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 53u);
    EXPECT_EQ(std::count(all.begin(), all.end(), "J"), 1);

    // J1 and J2 cannot both be dealt first, so these exact matches also show that no space follows
    // a comma, unlike a semicolon.
    Roll jokers = roll("54p54");
    std::vector<std::string> dealt = split(jokers.result, ',');
    EXPECT_EQ(std::count(dealt.begin(), dealt.end(), "J1"), 1);
    EXPECT_EQ(std::count(dealt.begin(), dealt.end(), "J2"), 1);

    Roll picked = roll("3u10;2d6");
    ASSERT_EQ(picked.ok, 1);
    EXPECT_EQ(split(picked.result, ';').size(), 2u);
    EXPECT_EQ(countBoundaries(picked.list), 1);
}

TEST_F(DiceExpressionTest, RefusedChoicesChooseNothingAndGoOn) {
    MessageRecorder recorder;
    // Unlike a refused die specification, which makes the roll return 0, a refused choice counts
    // as nothing and the rest is still worked out: 0 + 1 = 1.
    Roll r = roll("5c3+1");
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.result, "1");
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>{"The choose specification 5c3 is illegal. The number to "
                                       "choose is greater than the range."});
    recorder.clear();
    roll("2c1001");
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "Range Too Large");
}

TEST(FormatPickTest, CardsSignsAndNumbers) {
    // Cards run through one suit after another from the lowest: 13 is the ace of spades and 14 the
    // two of clubs. A pick past the range goes on into another deck, so 108 of 54 is the last card
    // again. With range 3 and offset -2 the pick has its offset added already, so 1 shows as a
    // plus and -1 as a minus.
    struct Case {
        int pick, range, offset;
        bool card;
        const char* text;
    } cases[] = {
        {1, 52, 0, true, "2S"},  {13, 52, 0, true, "AS"},  {14, 52, 0, true, "2C"},
        {52, 52, 0, true, "AD"}, {53, 53, 0, true, "J"},   {54, 54, 0, true, "J2"},
        {1, 32, 0, true, "7S"},  {108, 54, 0, true, "J2"}, {-1, 3, -2, false, "-"},
        {1, 3, -2, false, "+"},  {17, 20, 0, false, "17"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatPick(c.pick, c.range, c.offset, c.card), c.text)
            << c.pick << "/" << c.range;
}

} // namespace
