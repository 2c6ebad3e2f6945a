/*
 * Evaluates default texts made of a formula followed by candidates, separated by semicolons, and
 * checks both the value and the item it is based on. Evaluation also changes the sheet: it stores
 * the winner's id in the item, so the tests read the extras afterwards.
 */
#include "items/default_value.h"
#include "tests/items/builtin_test_sheet.h"

namespace {

// Broken's category part lacks the second bar and the expression that Melee's has.
constexpr const char* kStats =
    "list Stats var statPoints 0\n"
    "item Strength varname strength cat Body level 5 cost 0\n"
    "item Dexterity varname dexterity cat Body level 8 cost 0\n"
    "item Weak varname weak cat Frail level -4 cost 0\n"
    "item Climb varname climb level 1 cost 0 defbaseable default \"v+x;strength 2;dexterity\"\n"
    "item Melee varname melee level 1 cost 0 defbaseable default \"x+v;cat:|Body|melee*2\"\n"
    "item Timid varname timid level 1 cost 0 defbaseable default \"v;weak\"\n"
    "item Plain varname plain level 1 cost 0 default 3\n"
    "item Broken varname broken level 1 cost 0 defbaseable default \"v;cat:|Body\"\n"
    "end\n";

class DefaultValueTest : public BuiltinSheetTest {
  protected:
    void SetUp() override {
        BuiltinSheetTest::SetUp();
        read(kStats);
    }

    // Run for its side effects too: some callers drop the value and look only at basedOnId or the
    // error.
    ExprValue defaultOf(const char* name, int expectedCode = 0) {
        ExprValue value;
        EXPECT_EQ(evaluateDefault(*sheet.symbols, item(name), value), expectedCode) << name;
        return value;
    }
};

TEST_F(DefaultValueTest, TheBestCandidateWinsAndBecomesTheBase) {
    EXPECT_EQ(text(defaultOf("Climb")), "8"); // dexterity 8 beats strength 5 + 2
    ItemRecord& dexterity = item("Dexterity");
    // The sheet text gives Dexterity no id; it gets one when it becomes a base, so that Climb can
    // refer to it.
    EXPECT_NE(dexterity.extras().autoId, 0);
    EXPECT_EQ(item("Climb").extras().basedOnId, dexterity.extras().autoId);
    EXPECT_EQ(text(evaluate(&item("Climb"), "evaluatedefault(0)")), "8");
    // Melee (1) * 2 + the best of Strength and Dexterity, Melee itself left out.
    EXPECT_EQ(text(defaultOf("Melee")), "10");
    EXPECT_EQ(item("Melee").extras().basedOnId, dexterity.extras().autoId);
}

TEST_F(DefaultValueTest, NegativeCandidatesNeverWin) {
    // Weak is at -4, so the result stays 0, no base is stored and Weak gets no id.
    EXPECT_EQ(text(defaultOf("Timid")), "0");
    EXPECT_EQ(item("Timid").extras().basedOnId, 0);
    EXPECT_EQ(item("Weak").extras().autoId, 0);
}

TEST_F(DefaultValueTest, ItemsNeverBaseTheirDefaultsOnEachOther) {
    ItemRecord& climb = item("Climb");
    ItemRecord& dexterity = item("Dexterity");
    climb.editExtras().autoId = 7;
    defaultOf("Climb");
    ASSERT_EQ(climb.extras().basedOnId, dexterity.extras().autoId);
    // Climb is now based on Dexterity, so Dexterity may not use Climb in turn, and its only
    // candidate drops out: 0 instead of Climb's level 1.
    dexterity.flags2 |= kItem2DefBaseable;
    dexterity.editExtras().defaultText = "v;climb";
    EXPECT_EQ(text(defaultOf("Dexterity")), "0");
    EXPECT_EQ(dexterity.extras().basedOnId, 0);
}

TEST_F(DefaultValueTest, BonusesAndPlainDefaults) {
    // A plain number ignores the bonus.
    item("Plain").valueVariable->bonus = 1.5;
    EXPECT_EQ(text(defaultOf("Plain")), "3");
    item("Climb").valueVariable->bonus = 1.5;
    EXPECT_EQ(text(defaultOf("Climb")), "9"); // 8 plus the bonus truncated
}

TEST_F(DefaultValueTest, AMalformedCategoryPartIsABadDefault) {
    defaultOf("Broken", kErrBadDefault);
    // The code is both returned and kept as the last error.
    EXPECT_EQ(lastExprError(), kErrBadDefault);
}

} // namespace
