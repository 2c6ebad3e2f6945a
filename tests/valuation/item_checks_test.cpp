/*
 * Checks whether a level may be given to an item, and what the user is asked when it may not.
 * checkItemValue tests the value against the item's own check expression and then the checks of
 * its options, returning 1, 0 for a refusal or -1 for an expression error. checkItemLevelText
 * builds on such a result and asks, beeps, reports or keeps the level, and setItemValue goes
 * through the check before it stores anything. Preferences, the sheet-reading flag and the memory
 * of the last item asked are shared state, so the fixture resets them before each test.
 */
#include "core/preferences.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "tests/support/message_recorder.h"
#include "valuation/item_checks.h"
#include "valuation/item_values.h"

#include <gtest/gtest.h>

namespace {

class ItemChecksTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        list = &sheet.lists[0];
        list->sheet = &sheet;
        list->name = "Skills";
        sheet.listCount = 1;
        preferences().noBadValueDlg = false;
        preferences().disallowIfNotSatisfied = false;
        sheetReadInProgress = false;
        // A question remembered from an earlier test could let a refusal pass silently and upset
        // the message counts.
        forgetLastAskedItem();
    }

    void TearDown() override {
        forgetLastAskedItem();
        preferences().noBadValueDlg = false;
        preferences().disallowIfNotSatisfied = false;
    }

    // A top-level record of the list, appended.
    ItemRecord& addItem(const char* name, const char* checkExp) {
        // Walks to the first empty owning pointer in the chain. Each record is allocated
        // separately, so references returned earlier stay valid as more are appended.
        std::unique_ptr<ItemRecord>* slot = &list->firstItem;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<ItemRecord>();
        ItemRecord& item = **slot;
        item.name = name;
        item.sheet = &sheet;
        item.list = list;
        if (checkExp)
            item.editExtras().checkExp = checkExp;
        return item;
    }

    static OptionRecord& addOption(ItemRecord& item, const char* name, const char* value,
                                   const char* check) {
        std::unique_ptr<OptionRecord>* slot = &item.editExtras().options;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<OptionRecord>();
        OptionRecord& option = **slot;
        option.kind = kOptionText;
        option.name = name;
        option.value = value;
        if (check)
            option.check = check;
        return option;
    }

    int check(ItemRecord& item, const char* value, std::string* message = nullptr) {
        return checkItemValue(sheet, item, value, message);
    }

    // The return value says whether the level stands, while refused says whether the check failed.
    // The two differ when the user keeps a refused level: the result is 1 and refused is 1 as
    // well.
    int enter(ItemRecord& item, const char* text, int* refused = nullptr) {
        return checkItemLevelText(sheet, list, item, text, refused);
    }

    CharacterSheet sheet;
    SheetListRecord* list = nullptr;
};

struct CheckCase {
    const char* checkExp;
    const char* costFormula; // null: none
    const char* defaultText; // null: none
    const char* value;
    int expected;
};

// In a check x is the offered level, c the cost it would have and d the item's default text. The
// level may itself be an expression: "1+3" is 4, and 4 * 2 = 8 passes. With the cost formula x*2 a
// level of 3 costs 6 and passes c<=6, while 4 costs 8 and fails.
TEST_F(ItemChecksTest, CheckExpressionTokens) {
    const CheckCase cases[] = {
        {"x<=5", nullptr, nullptr, "5", 1},
        {"x<=5", nullptr, nullptr, "6", 0},
        {"x>=1", nullptr, nullptr, "", 0}, // an empty level is tested as 0
        {"x*2=8", nullptr, nullptr, "1+3", 1},
        {"c<=6", "x*2", nullptr, "3", 1},
        {"c<=6", "x*2", nullptr, "4", 0},
        {"c=1.5", "x/2", nullptr, "3", 1}, // a real cost keeps its fraction
        {"x<=d", nullptr, "4", "4", 1},
        {"x<=d", nullptr, "4", "5", 0},
        {"x/4", nullptr, nullptr, "1", 1},  // a non-zero real passes
        {"\"\"", nullptr, nullptr, "0", 1}, // any string passes
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string(c.checkExp) + " for " + c.value);
        ItemRecord item;
        item.sheet = &sheet;
        item.name = "Sword";
        item.editExtras().checkExp = c.checkExp;
        if (c.costFormula)
            item.costFormula = c.costFormula;
        if (c.defaultText)
            item.editExtras().defaultText = c.defaultText;
        EXPECT_EQ(check(item, c.value), c.expected);
        EXPECT_EQ(item.hasFlag2(kItem2CheckFailed), c.expected == 0);
    }
}

// The flag is set by hand first, so the test can see that a pass clears it.
TEST_F(ItemChecksTest, PassesWithoutCheckOrValueAndClearsTheFlag) {
    ItemRecord& item = addItem("Sword", "x<=5");
    item.flags2 |= kItem2CheckFailed;
    EXPECT_EQ(checkItemValue(sheet, item, std::string_view(), nullptr), 1);
    EXPECT_FALSE(item.hasFlag2(kItem2CheckFailed));
    ItemRecord& free = addItem("Free", nullptr);
    EXPECT_EQ(check(free, "99"), 1);
}

// The cost is worked out from the level less its bonus. With a bonus of 2 a level of 5 costs (5 -
// 2) * 10 = 30 and passes, and 6 costs 40 and fails. With -2 a level of 1 already costs (1 + 2) *
// 10 = 30.
TEST_F(ItemChecksTest, CostForCheckTakesTheBonusOffTheLevel) {
    ItemRecord& item = addItem("Strength", "c<=30");
    item.costFormula = "~x*10";
    // The bonus belongs to the symbol, so the item needs a variable before setSymbolBonus can
    // affect its cost.
    item.valueVariable = defineVariable(*sheet.symbols, "Str", "5", nullptr, nullptr, &item);
    ASSERT_NE(item.valueVariable, nullptr);

    // A bonus of 0 costs the level exactly as if there were no bonus.
    EXPECT_EQ(check(item, "3"), 1);
    EXPECT_EQ(check(item, "4"), 0);

    ASSERT_EQ(setSymbolBonus(*sheet.symbols, item.valueVariable, 2.0), 0);
    EXPECT_EQ(check(item, "5"), 1);
    EXPECT_EQ(check(item, "6"), 0);
    ASSERT_EQ(setSymbolBonus(*sheet.symbols, item.valueVariable, -2.0), 0);
    EXPECT_EQ(check(item, "1"), 1);
    EXPECT_EQ(check(item, "2"), 0);
    ASSERT_EQ(setSymbolBonus(*sheet.symbols, item.valueVariable, 2.0), 0);

    // With a bonus of 2 and an offered level of 0, &x reads as 2, where plain x would read as 0.
    item.editExtras().checkExp = "&x=2";
    EXPECT_EQ(check(item, "0"), 1);
}

TEST_F(ItemChecksTest, ExpressionErrorsAreShownAndGiveMinusOne) {
    ItemRecord& item = addItem("Sword", "x<=");
    MessageRecorder recorder;
    EXPECT_EQ(check(item, "3"), -1);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_NE(recorder.texts()[0].find("Expression error"), std::string::npos);
    EXPECT_NE(recorder.texts()[0].find("x<="), std::string::npos);

    // A cost formula that does not evaluate fails the check.
    item.editExtras().checkExp = "c<=6";
    item.costFormula = "x*";
    recorder.clear();
    EXPECT_EQ(check(item, "3"), -1);
    EXPECT_EQ(recorder.messages().size(), 1u);
}

// The text before the semicolon is the test and the text after it the message, and o stands for
// the option's value in both. A pass empties the caller's message, so old text does not survive.
TEST_F(ItemChecksTest, OptionChecksReplaceTheOptionValue) {
    ItemRecord& item = addItem("Climb", "x<=10");
    addOption(item, "Note", "free", nullptr); // no check: skipped
    addOption(item, "Minimum", "3", "x>=o;Needs at least o");
    std::string message = "stale";
    EXPECT_EQ(check(item, "4", &message), 1);
    EXPECT_EQ(message, "");
    EXPECT_EQ(check(item, "2", &message), 0);
    EXPECT_EQ(message, "Needs at least 3");
    EXPECT_TRUE(item.hasFlag2(kItem2CheckFailed));
    // The item's own check comes first and gives no option message.
    EXPECT_EQ(check(item, "11", &message), 0);
    EXPECT_EQ(message, "");
}

TEST_F(ItemChecksTest, OptionMessageShowsTheFileNameInFileMode) {
    ItemRecord& item = addItem("Portrait", "1");
    // The check "0" fails for any level, which brings up the message. Just the o standing alone is
    // replaced; the one inside "No" stays.
    OptionRecord& option = addOption(item, "Picture", "pics\\elf.bmp", "0;No o");
    std::string message;
    EXPECT_EQ(check(item, "1", &message), 0);
    EXPECT_EQ(message, "No pics\\elf.bmp");
    setOptionEditDlg(option, 1);
    EXPECT_EQ(check(item, "1", &message), 0);
    EXPECT_EQ(message, "No elf.bmp");
}

// The reference is found by the other item's varName, "Dex", not by its name. `!Limit` then reads
// that item's option, 4, while x is still the level offered to Juggling, so 4 passes and 5 does
// not.
TEST_F(ItemChecksTest, ReferringOptionCheckReadsTheOtherItem) {
    ItemRecord& dex = addItem("Dexterity", nullptr);
    dex.varName = "Dex";
    addOption(dex, "Limit", "4", nullptr);
    ItemRecord& item = addItem("Juggling", "1");
    OptionRecord& option = addOption(item, "Cap", "0", "?!x<=`!Limit`;Above the limit");
    option.itemRef = "Dex";
    std::string message;
    EXPECT_EQ(check(item, "4", &message), 1);
    EXPECT_EQ(check(item, "5", &message), 0);
    EXPECT_EQ(message, "Above the limit");
}

// The coin is tested against the bag's "Max" with the bag's value, hence "At most 3". The option
// "Never" would refuse any level, so the pass at 3 shows that kOptionNoInherit keeps it out. Once
// the bag stops passing its options on, 4 is accepted too.
TEST_F(ItemChecksTest, InheritedOptionChecksUnlessNotInherited) {
    ItemRecord& bag = addItem("Bag", nullptr);
    bag.kind = kItemKindSublist;
    bag.flags |= kItemInheritOpts;
    addOption(bag, "Max", "3", "x<=o;At most o");
    OptionRecord& skipped = addOption(bag, "Never", "0", "0;Never shown");
    skipped.optionFlags |= kOptionNoInherit;
    bag.firstChild = std::make_unique<ItemRecord>();
    ItemRecord& coin = *bag.firstChild;
    coin.sheet = &sheet;
    coin.parent = &bag;
    coin.editExtras().checkExp = "1";
    std::string message;
    EXPECT_EQ(checkItemValue(sheet, coin, "3", &message), 1);
    EXPECT_EQ(checkItemValue(sheet, coin, "4", &message), 0);
    EXPECT_EQ(message, "At most 3");

    bag.flags &= ~kItemInheritOpts;
    EXPECT_EQ(checkItemValue(sheet, coin, "4", &message), 1);
}

// The two kinds of broken check end differently: a reference that cannot be expanded is reported
// and the level passes with 1, while a syntax error in the check itself gives -1.
TEST_F(ItemChecksTest, BrokenOptionChecks) {
    ItemRecord& item = addItem("Sword", "1");
    OptionRecord& option = addOption(item, "Bad", "3", "x<=`$1+`;no");
    MessageRecorder recorder;
    // A reference that does not expand lets the option pass, after a message.
    EXPECT_EQ(check(item, "1"), 1);
    EXPECT_EQ(recorder.texts().back(), "Bad check expression in option Bad of item Sword");

    recorder.clear();
    option.check = "x<=;no";
    EXPECT_EQ(check(item, "1"), -1);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_NE(recorder.texts()[0].find("Expression error"), std::string::npos);
}

// The message "$x" is evaluated before it is shown, so the box reads "6". Cancel gives 0 and OK
// gives 1, but refused is 1 both times, and a later acceptable level sets it back to 0.
TEST_F(ItemChecksTest, RefusedLevelShowsTheDollarMessageAndMayBeKept) {
    ItemRecord& item = addItem("Sword", "x<=5");
    item.editExtras().checkMsg = "$x";
    item.levelText = "3";
    MessageRecorder recorder;
    recorder.answer(kAnswerCancel);
    int refused = 0;
    EXPECT_EQ(enter(item, "6", &refused), 0);
    EXPECT_EQ(refused, 1);
    ASSERT_EQ(recorder.messages().size(), 1u);
    const MessageRequest& asked = recorder.messages()[0];
    EXPECT_EQ(asked.text, "6");
    EXPECT_EQ(asked.caption, "Unacceptable Value");
    EXPECT_EQ(asked.type, 65u);
    // The flag follows the level the item kept.
    EXPECT_FALSE(item.hasFlag2(kItem2CheckFailed));

    recorder.answer(kAnswerOk);
    EXPECT_EQ(enter(item, "6", &refused), 1);
    EXPECT_EQ(refused, 1);

    EXPECT_EQ(enter(item, "4", &refused), 1);
    EXPECT_EQ(refused, 0);
}

// The memory holds one item and its last message. The second 6 for the sword is silent, 7 makes a
// new message and is asked, and asking about the bow displaces the sword, whose 6 is then asked
// again. Without a prepared answer the recorder lets the level be kept.
TEST_F(ItemChecksTest, KeptMessagePassesSilentlyUntilAnotherItemIsAsked) {
    ItemRecord& sword = addItem("Sword", "x<=5");
    ItemRecord& bow = addItem("Bow", "x<=5");
    MessageRecorder recorder;
    EXPECT_EQ(enter(sword, "6"), 1);
    EXPECT_EQ(enter(sword, "6"), 1);
    EXPECT_EQ(recorder.messages().size(), 1u);

    EXPECT_EQ(enter(sword, "7"), 1); // another message is asked
    EXPECT_EQ(recorder.messages().size(), 2u);

    EXPECT_EQ(enter(bow, "6"), 1);
    EXPECT_EQ(enter(sword, "6"), 1);
    EXPECT_EQ(recorder.messages().size(), 4u);

    forgetLastAskedItem();
    EXPECT_EQ(enter(sword, "6"), 1);
    EXPECT_EQ(recorder.messages().size(), 5u);
}

TEST_F(ItemChecksTest, NoBadValueDlgBeepsAndRefuses) {
    ItemRecord& item = addItem("Sword", "x<=5");
    preferences().noBadValueDlg = true;
    MessageRecorder recorder;
    int refused = 0;
    EXPECT_EQ(enter(item, "6", &refused), 0);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_EQ(recorder.beeps(), 1);
}

// Each of the three causes alone is enough to take the choice away from the user. The level is
// refused and reported on both attempts, as there is no consent to remember, and the box type is
// 64 instead of the 65 used when the user may keep the level.
TEST_F(ItemChecksTest, DisallowedViolationsAreOnlyReported) {
    enum Cause { kPreference, kLookupArray, kNoViolation };
    for (Cause cause : {kPreference, kLookupArray, kNoViolation}) {
        SCOPED_TRACE(cause);
        preferences().disallowIfNotSatisfied = cause == kPreference;
        ItemRecord item;
        item.sheet = &sheet;
        item.name = "Sword";
        item.editExtras().checkExp = "x<=5";
        if (cause == kLookupArray)
            item.editExtras().lookupArray = "swordLevels";
        if (cause == kNoViolation)
            item.flags2 |= kItem2NoViolation;
        EXPECT_TRUE(disallowsCheckViolation(item));
        MessageRecorder recorder;
        EXPECT_EQ(enter(item, "6"), 0);
        EXPECT_EQ(enter(item, "6"), 0);
        ASSERT_EQ(recorder.messages().size(), 2u);
        EXPECT_EQ(recorder.messages()[0].type, 64u);
    }
}

TEST_F(ItemChecksTest, WhileReadingASheetRefusalsAreKeptWithoutAsking) {
    ItemRecord& item = addItem("Sword", "x<=5");
    sheetReadInProgress = true;
    MessageRecorder recorder;
    int refused = 0;
    EXPECT_EQ(enter(item, "6", &refused), 1);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(item.hasFlag2(kItem2CheckFailed));
    // Nor do the preferences or the item's own flag refuse a saved level.
    preferences().noBadValueDlg = true;
    item.flags2 |= kItem2NoViolation;
    EXPECT_EQ(enter(item, "6"), 1);
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_EQ(recorder.beeps(), 0);
    // TearDown does not reset this flag, so it is put back here.
    sheetReadInProgress = false;
}

// A failed option check supplies its own message ahead of the item's: $o+x is 3 + 6 = 9. If the
// item's own check fails, its checkMsg is used, 6 * 10 = 60, and without one the list's default, 6
// + 1 = 7. An option marked kOptionUseMsg can lend its message although its own check passes. The
// built-in sentence comes last.
TEST_F(ItemChecksTest, RefusalMessageChoice) {
    struct Case {
        const char* itemCheck;
        const char* optionCheck; // on an option valued 3; null: none
        bool useMsg;
        const char* checkMsg;
        const char* listMsg;
        const char* expected;
    };
    const Case cases[] = {
        {"x<=6", "x<=2;$o+x", false, "$x*10", "list", "9"},
        {"x<=5", nullptr, false, "$x*10", "list", "60"},
        {"x<=5", nullptr, false, nullptr, "$x+1", "7"},
        {"x<=5", "1;$x-1", true, nullptr, nullptr, "5"},
        {"x<=5", "1;not usemsg", false, nullptr, nullptr, "Sword: The value '6' is not allowed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The list outlives the loop, so the default message of one case must not reach the next.
        list->defCheckMsg.reset();
        if (c.listMsg)
            list->defCheckMsg = c.listMsg;
        ItemRecord item;
        item.sheet = &sheet;
        item.list = list;
        item.name = "Sword";
        item.editExtras().checkExp = c.itemCheck;
        if (c.checkMsg)
            item.editExtras().checkMsg = c.checkMsg;
        if (c.optionCheck) {
            OptionRecord& option = addOption(item, "Bonus", "3", c.optionCheck);
            if (c.useMsg)
                option.optionFlags |= kOptionUseMsg;
        }
        MessageRecorder recorder;
        recorder.answer(kAnswerCancel);
        EXPECT_EQ(enter(item, "6"), 0);
        ASSERT_EQ(recorder.messages().size(), 1u);
        EXPECT_EQ(recorder.messages()[0].text, c.expected);
        forgetLastAskedItem();
    }
}

// An option's message counts here just when the option carries kOptionUseMsg, and the item's own
// checkMsg goes before it: $x*2 gives 12, not "from option".
TEST_F(ItemChecksTest, ItemCheckMessage) {
    ItemRecord& item = addItem("Sword", "x<=5");
    EXPECT_FALSE(getItemCheckMessage(item, "6"));
    OptionRecord& option = addOption(item, "Bonus", "3", "1;from option");
    EXPECT_FALSE(getItemCheckMessage(item, "6")); // not "usemsg"
    option.optionFlags |= kOptionUseMsg;
    EXPECT_EQ(getItemCheckMessage(item, "6"), "from option");
    item.editExtras().checkMsg = "$x*2";
    EXPECT_EQ(getItemCheckMessage(item, "6"), "12");
}

// Text without a leading dollar sign comes back unchanged. Both the item and the value may be null
// if the expression does not need them. An expression that fails is reported and returned as
// written, dollar sign included.
TEST_F(ItemChecksTest, DollarExpressions) {
    ItemRecord& item = addItem("Sword", nullptr);
    item.editExtras().defaultText = "10";
    const std::string value = "2";
    EXPECT_EQ(resolveDollarExpression(sheet, &item, "plain x", &value), "plain x");
    EXPECT_EQ(resolveDollarExpression(sheet, &item, "$x*d", &value), "20");
    EXPECT_EQ(resolveDollarExpression(sheet, nullptr, "$x+1", &value), "3");
    EXPECT_EQ(resolveDollarExpression(sheet, &item, "$1.5*3", nullptr), "4.5");

    MessageRecorder recorder;
    EXPECT_EQ(resolveDollarExpression(sheet, &item, "$1+", &value), "$1+");
    EXPECT_EQ(recorder.messages().size(), 1u);
}

TEST_F(ItemChecksTest, CheckItemLevelUsesTheLevelOrTheSublistCost) {
    ItemRecord& item = addItem("Sword", "x<=5");
    item.levelText = "7";
    EXPECT_EQ(checkItemLevel(item), 0);
    EXPECT_TRUE(item.hasFlag2(kItem2CheckFailed));
    item.levelText = "2";
    EXPECT_EQ(checkItemLevel(item), 1);
    EXPECT_FALSE(item.hasFlag2(kItem2CheckFailed));

    ItemRecord& bag = addItem("Bag", "x<=10");
    bag.kind = kItemKindSublist;
    // A sublist is tested by its cost in place of a level text, so x is 12.5 here and exceeds 10.
    bag.cost = 12.5;
    EXPECT_EQ(checkItemLevel(bag), 0);
}

// An entered level goes through the check before anything changes.
TEST_F(ItemChecksTest, EnteredLevelThatFailsLeavesTheOldLevel) {
    ItemRecord& item = addItem("Sword", "x<=5");
    item.varName = "Swd";
    item.costFormula = "x*2";
    item.editExtras().checkMsg = "$x";
    item.levelText = "3";
    // Gives the item a stored value of 3 and a cost of 6 first, so the cancelled entry below has
    // something to leave unchanged. After OK the value 6 is stored and the cost follows as 6 * 2 =
    // 12.
    ASSERT_EQ(setItemValue(sheet, list, item, "3", false, false), 1);

    MessageRecorder recorder;
    recorder.answer(kAnswerCancel);
    EXPECT_EQ(setItemValue(sheet, list, item, "6", false, true), 0);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.texts()[0], "6");
    EXPECT_EQ(item.value, ExprValue(3));
    EXPECT_EQ(item.cost, 6.0);

    recorder.answer(kAnswerOk);
    EXPECT_EQ(setItemValue(sheet, list, item, "6", false, true), 1);
    EXPECT_EQ(item.value, ExprValue(6));
    EXPECT_EQ(item.cost, 12.0);
}

} // namespace
