/*
 * Checks the two directions between an item's level and its cost, and the searches that pass over
 * levels the item's check expression refuses. The fixture holds one sheet with one list and one
 * item. Some tests write the item's fields directly, others bind it with setItemValue because they
 * need its symbol-table variables. The later tests start from a changed variable, a recheck or a
 * stepped line and follow the effect through to level, value and cost.
 */
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "items/line_step.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "tests/support/message_recorder.h"
#include "valuation/item_checks.h"
#include "valuation/item_values.h"
#include "valuation/level_search.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class LevelSearchTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        list = &sheet.lists[0];
        list->sheet = &sheet;
        list->name = "Skills";
        sheet.listCount = 1;
        // This flag and the last asked item live outside the fixture, so a new sheet does not
        // reset them; without these two lines a test could start from what an earlier one left.
        sheetReadInProgress = false;
        forgetLastAskedItem();
        list->firstItem = std::make_unique<ItemRecord>();
        item = list->firstItem.get();
        item->name = "Skill";
        item->sheet = &sheet;
        item->list = list;
    }

    void TearDown() override { forgetLastAskedItem(); }

    // An unbound item with the given value, stored cost and formulas.
    void prepare(int value, double cost, const char* formula, const char* check = nullptr) {
        // The fields are written directly, not through setItemValue, and levelText stays as it
        // was.
        item->value = ExprValue(value);
        item->cost = cost;
        item->costFormula = formula;
        // A null check has to clear the old expression, because table-driven tests reuse one item
        // and the previous case's check would still apply.
        if (check)
            item->editExtras().checkExp = check;
        else
            item->editExtras().checkExp.reset();
    }

    CharacterSheet sheet;
    SheetListRecord* list = nullptr;
    ItemRecord* item = nullptr;
};

TEST_F(LevelSearchTest, CostToLevelFindsTheLevelOfTheStoredCost) {
    struct Case {
        const char* formula;
        const char* check;
        int value;
        double cost;
        int maxAttempts;
        const char* level;
    };
    // A match means the formula gives the stored cost at the returned level: 2*x reaches -6 at x =
    // -3, and ~x*2+&x reaches 8 at 4*2+0. The return value is 1 even where no level matches but
    // the current one is kept, as with the constant 5 at cost 9. The row with cost 500 succeeds
    // with a limit of 5 although the level lies 500 steps from the start.
    const Case cases[] = {
        {"5", nullptr, 3, 9, 0, "3"},       // no x: the current level stays
        {"x*10", nullptr, 2, 50, 0, "5"},   // upward
        {"x*10", nullptr, 9, 50, 0, "5"},   // downward
        {"x*x", nullptr, 0, 16, 0, "4"},    //
        {"2*x", nullptr, 0, -6, 0, "-3"},   // negative levels
        {"0-x", nullptr, 0, 1, 5, "-1"},    // found on the way back
        {"x", nullptr, 0, 500, 5, "500"},   // found at the cost itself
        {"x*10", "x<3", 2, 50, 5, "2"},     // nothing accepted: unchanged
        {"~x*2+&x", nullptr, 1, 8, 0, "4"}, // the bonus forms, bonus 0
    };
    for (const Case& c : cases) {
        prepare(c.value, c.cost, c.formula, c.check);
        sheet.maxAttempts = c.maxAttempts;
        std::string level;
        EXPECT_EQ(costToLevel(*item, level), 1) << c.formula;
        EXPECT_EQ(level, c.level) << c.formula;
    }
}

TEST_F(LevelSearchTest, CostToLevelNamesTheCostsAroundAnUnreachableOne) {
    MessageRecorder recorder;
    // 2*x gives only even costs for whole levels, so 7 falls between x = 3 (6) and x = 4 (8), the
    // two costs the message offers.
    prepare(0, 7, "2*x");
    std::string level;
    EXPECT_EQ(costToLevel(*item, level), 0);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text, "Can't find level for Skill at cost 7. Try 6 or 8.");
    EXPECT_EQ(recorder.messages()[0].caption, "Can't Adjust Level");
    EXPECT_EQ(recorder.messages()[0].type, unsigned{kMessageExclamation | kMessageOk});

    // A refused level is stepped over, not taken.
    recorder.clear();
    // Level 5 would cost exactly 50 but is refused, so the message names its neighbours: 4*10 = 40
    // and 6*10 = 60.
    prepare(2, 50, "x*10", "not (x=5)");
    EXPECT_EQ(costToLevel(*item, level), 0);
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_EQ(recorder.texts()[0], "Can't find level for Skill at cost 50. Try 40 or 60.");

    recorder.clear();
    // A formula that does not parse also returns 0, but with its own message in place of the
    // suggested costs.
    prepare(2, 50, "x*");
    EXPECT_EQ(costToLevel(*item, level), 0);
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_EQ(recorder.texts()[0], "Can't parse formula!");
}

TEST_F(LevelSearchTest, CostForLevel) {
    MessageRecorder recorder;
    double cost = 0.0;
    prepare(0, 0, "x*10");
    EXPECT_EQ(costForLevel(sheet, *item, 4, cost), 1);
    EXPECT_DOUBLE_EQ(cost, 40.0);
    EXPECT_EQ(costForLevel(sheet, *item, -2, cost), 1);
    EXPECT_DOUBLE_EQ(cost, -20.0);

    // The formula prices the level without the bonus.
    item->levelText = "6";
    item->varName = "Sk";
    // Binding the item creates the value variable that the bonus is attached to, so this has to
    // come before setSymbolBonus. Note the differing results: setItemValue reports success with 1,
    // setSymbolBonus with 0.
    ASSERT_EQ(setItemValue(sheet, list, *item, "6", false, false), 1);
    ASSERT_EQ(setSymbolBonus(*sheet.symbols, item->valueVariable, 2.0), 0);
    // Level 6 contains the bonus of 2, so the formula sees x = 4 and gives 4*10 = 40.
    EXPECT_EQ(costForLevel(sheet, *item, 6, cost), 1);
    EXPECT_DOUBLE_EQ(cost, 40.0);

    // An item without a cost formula fails silently, while a broken formula fails with a message.
    // The recorder has not been cleared, so the empty list also shows that the successful calls
    // above were silent.
    item->costFormula.reset();
    EXPECT_EQ(costForLevel(sheet, *item, 4, cost), 0);
    EXPECT_TRUE(recorder.texts().empty());
    item->costFormula = "x*";
    EXPECT_EQ(costForLevel(sheet, *item, 4, cost), 0);
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_EQ(recorder.texts()[0], "Can't parse formula!");
}

TEST_F(LevelSearchTest, NearestAcceptedLevelLooksUpwardFirst) {
    struct Case {
        const char* check;
        int found;
        int level;
    };
    // The base is 10, so a limit of 3 covers levels 7 to 13, and 6 is out of reach. On failure the
    // level comes back as the base.
    const Case cases[] = {
        {"x=13 or x=7", 1, 13},                                // base + M before base - 1
        {"x=9 or x=11", 1, 11},                                // base + k before base - k
        {"x=10", 1, 10},        {"x=7", 1, 7}, {"x=6", 0, 10}, // beyond M either way
    };
    sheet.maxAttempts = 3;
    for (const Case& c : cases) {
        prepare(0, 0, "x", c.check);
        // The fraction is cut off, not rounded: the search starts at 10, not 11.
        item->baseLevel = 10.9;
        // Cleared for each case, since a flag left by the previous success would hide a failure to
        // set it.
        item->flags &= ~kItemNearestLevel;
        // Starts at a value no case expects, so the check below proves that the call writes the
        // level even when it returns 0.
        int level = -1;
        EXPECT_EQ(findNearestAcceptedLevel(sheet, *item, level), c.found) << c.check;
        EXPECT_EQ(level, c.level) << c.check;
        EXPECT_EQ(item->hasFlag(kItemNearestLevel), c.found == 1) << c.check;
    }
}

TEST_F(LevelSearchTest, SteppingSkipsRefusedValues) {
    struct Case {
        const char* check;
        int value;
        int step;
        int result;
    };
    // From 4 in steps of 2 the candidates are 6, 8, 10, 12 and 14, so x=10 is met at the third try
    // and x=20 is never reached. The fallback is value + step, which the check itself may refuse;
    // callers get no sign of that.
    const Case cases[] = {
        {nullptr, 4, 2, 6}, {"x=10", 4, 2, 10},
        {"x=3", 4, -1, 3},  {"0", 4, 2, 6}, // nothing accepted: value + step after M tries
        {"x=20", 4, 2, 6},                  // beyond M candidates
    };
    sheet.maxAttempts = 5;
    for (const Case& c : cases) {
        prepare(0, 0, "x", c.check);
        EXPECT_EQ(stepToAcceptedValue(sheet, *item, c.value, c.step), c.result) << c.check;
    }
}

TEST_F(LevelSearchTest, RecheckMovesTheLevelAndKeepsTheCallback) {
    item->varName = "Sk";
    item->costFormula = "x*10";
    item->levelText = "8";
    item->baseLevel = 8;
    ASSERT_EQ(setItemValue(sheet, list, *item, "8", false, false), 1);
    // Set only after the item is bound at 8, so that the level becomes unacceptable afterwards and
    // the recheck has something to move.
    item->editExtras().checkExp = "x<=5";

    ExprSymbol* costVariable = item->costVariable;
    // From base level 8 the nearest accepted level is 5, which brings the cost from 80 to 5*10 =
    // 50. The cost variable must stay the same object with its callback in place, or later changes
    // would no longer reach the item.
    EXPECT_EQ(recheckItem(costVariable, *item), 1);
    EXPECT_EQ(item->levelText, "5");
    EXPECT_EQ(item->value, ExprValue(5));
    EXPECT_DOUBLE_EQ(item->cost, 50.0);
    EXPECT_EQ(item->costVariable, costVariable);
    EXPECT_EQ(costVariable->callback, &onItemCostChanged);
    EXPECT_FALSE(item->hasFlag(kItemQuiet));
}

TEST_F(LevelSearchTest, ConstantCostMovesTheLevelWhenTheFormulaChanges) {
    ExprSymbol* base = defineVariable(*sheet.symbols, "Base", "2", nullptr, nullptr, nullptr);
    item->varName = "Sk";
    item->costFormula = "x*Base";
    item->levelText = "3";
    ASSERT_EQ(setItemValue(sheet, list, *item, "3", false, false), 1);
    ASSERT_DOUBLE_EQ(item->cost, 6.0);

    // With the flag set, cost 6 is held and the level gives way: at Base = 3, x*3 = 6 needs x = 2.
    // No item function is called here; the change arrives through the symbol table.
    sheet.loadFlags |= kSheetConstCost;
    ASSERT_EQ(setVariableFormula(*sheet.symbols, base, "3"), 0);
    EXPECT_EQ(item->levelText, "2");
    EXPECT_EQ(item->value, ExprValue(2));
    EXPECT_DOUBLE_EQ(item->cost, 6.0);

    // Without it the cost follows.
    sheet.loadFlags &= ~kSheetConstCost;
    // The level reached above stays at 2 and the cost is worked out anew as 2*5 = 10.
    ASSERT_EQ(setVariableFormula(*sheet.symbols, base, "5"), 0);
    EXPECT_EQ(item->value, ExprValue(2));
    EXPECT_DOUBLE_EQ(item->cost, 10.0);
}

} // namespace

TEST_F(LevelSearchTest, SteppingALineTakesTheItemToTheNextAcceptedStep) {
    struct Case {
        const char* check;
        int result;
    };
    // From 3 a step of 5 gives 8; when 8 is refused, the same step is taken again to 13.
    for (const Case& c : {Case{nullptr, 8}, Case{"x<>8", 13}}) {
        prepare(3, 0, "x", c.check);
        item->levelText = "3";
        EXPECT_EQ(stepListLine(sheet, *list, *item, 5), 1) << c.check;
        EXPECT_EQ(item->value, ExprValue(c.result)) << c.check;
    }
}
