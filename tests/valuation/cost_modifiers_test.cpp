/*
 * Checks how an item's price follows from its base cost and options, and how option values are
 * read, normalised and shown. computeItemModifiers gathers the options into the additions,
 * multiplier and auxiliary cost in the item's extras, and computeTotalCost turns those and the
 * base cost into totalCost, so a changed option or flag needs both calls again, in that order. The
 * rounding mode and the default formula come from the sheet the item points to. MessageRecorder
 * catches what the functions report.
 */
#include "valuation/cost_modifiers.h"

#include "core/number_text.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RoundCost, EveryModeBySign) {
    const struct {
        double value;
        int mode;
        double expected;
    } cases[] = {
        {2.5, 0, 3},        {2.5, 1, 2},   {2.5, 2, 2},      {2.5, 3, 3},
        {-2.5, 0, -3},      {-2.5, 1, -2}, {-2.5, 2, -2},    {-2.5, 3, -3},
        {2.6, 1, 3},        {2.4, 0, 2},   {12.0004, 3, 12}, {12.002, 3, 13},
        {-12.0004, 3, -12}, {7.0, 3, 7},   {2.75, 9, 2.75},  {-2.75, -1, -2.75},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundCost(c.value, c.mode), c.expected) << c.value << " mode " << c.mode;
}

struct OptionSpec {
    int kind;
    std::string value;
    const char* expression = nullptr;
};

// Base cost, options and rounding mode; total cost and multiplier afterwards.
struct TotalCase {
    double baseCost;
    std::vector<OptionSpec> options;
    int mode;
    double total;
    double multiplier;
};

// The built-in total is (base + additions) * multiplier, rounded by the sheet's mode. +50% with *2
// multiplies to 1.5 * 2 = 3, but two fractions are summed first, so +1/2 with -1/2 gives 1 and not
// 1.5 * 0.5. Neutral modifiers leave the base unrounded, as 10.4 shows in mode 2. An auxiliary
// cost stays out of this total: (10 + 1) * 2 = 22.
TEST(TotalCost, BuiltInRuleFromModifierOptions) {
    const std::string half(1, static_cast<char>(kHalfChar));
    const std::string times(1, static_cast<char>(215));
    // "?:2;Light,1;Heavy,3" picks the second entry and multiplies by 3; "?+0;50" is switched off,
    // while "?+1;50" adds 50%. In the last row o*3 turns the value 2 into an addition of 6 and the
    // other expression supplies 0.25, giving (10 + 6) * 1.25 = 20.
    const TotalCase cases[] = {
        {10, {{kOptionPercent, "+50%"}, {kOptionMult, times + "2"}}, 0, 30, 3},
        {10, {{kOptionPercent, "+50%"}, {kOptionMult, "*2"}}, 1, 30, 3},
        {10, {{kOptionPercent, "+50%"}, {kOptionMult, "2"}}, 2, 30, 3},
        {10, {{kOptionPercent, "+50%"}, {kOptionMult, "2"}}, 3, 30, 3},
        {10.4, {{kOptionFrac, "+1/2"}, {kOptionFrac, "-" + half}}, 2, 10.4, 1},
        {7, {{kOptionAdd, "+3"}, {kOptionMult, "*0.25"}}, 0, 3, 0.25},
        {7, {{kOptionAdd, "+3"}, {kOptionMult, "*0.25"}}, 1, 2, 0.25},
        {7, {{kOptionAdd, "+3"}, {kOptionMult, "*0.25"}}, 2, 2, 0.25},
        {7, {{kOptionAdd, "+3"}, {kOptionMult, "*0.25"}}, 3, 3, 0.25},
        {-17, {{kOptionAdd, "+7"}, {kOptionMult, "*0.25"}}, 1, -2, 0.25},
        {10, {{kOptionAuxCost, "5", "x"}, {kOptionAdd, "+1"}, {kOptionMult, "2"}}, 0, 22, 2},
        {10.75, {}, 0, 10.75, 1},
        {10.75, {{kOptionText, "+5"}, {kOptionAdj, "3", "str+x"}}, 0, 10.75, 1},
        {10, {{kOptionPercent, "?+0;50"}}, 0, 10, 1},
        {10, {{kOptionPercent, "?+1;50"}}, 0, 15, 1.5},
        {10, {{kOptionMult, "?:2;Light,1;Heavy,3"}}, 0, 30, 3},
        {10, {{kOptionAdd, "junk"}, {kOptionMult, "x2"}, {kOptionFrac, "?:0;a"}}, 0, 10, 1},
        {10, {{kOptionAdd, "2", "o*3"}, {kOptionFrac, "", "0.25"}}, 0, 20, 1.25},
    };
    for (const TotalCase& c : cases) {
        RulesSheet sheet;
        sheet.sheet.rounding = c.mode;
        ItemRecord& item = sheet.addItem("Item");
        item.cost = c.baseCost;
        for (const OptionSpec& spec : c.options)
            addOption(item, spec.kind, spec.value, spec.expression);
        // A malformed choice is reported and counts as neutral.
        MessageRecorder recorder;
        computeItemModifiers(item);
        computeTotalCost(item);
        EXPECT_EQ(item.totalCost, c.total) << "case with base " << c.baseCost << " mode " << c.mode;
        EXPECT_DOUBLE_EQ(item.extras().multiplier, c.multiplier) << "base " << c.baseCost;
    }
}

// With no sheet there is no mode to read, and 5 * 0.5 = 2.5 goes to 2, not to the 3 of mode 0.
TEST(TotalCost, ItemWithoutSheetRoundsHalvesDown) {
    ItemRecord item;
    item.cost = 5;
    addOption(item, kOptionMult, "*0.5");
    computeItemModifiers(item);
    computeTotalCost(item);
    EXPECT_EQ(item.totalCost, 2);
}

// Without kItemInheritOpts on the bag the coin costs 10 + 1 = 11. With it the bag's *2 joins in
// and gives (10 + 1) * 2 = 22; had kOptionNoInherit not held back the +5, the total would be 32.
TEST(Modifiers, ParentOptionsCountOnlyWhenPassedOn) {
    RulesSheet sheet;
    ItemRecord& bag = sheet.addItem("Bag");
    bag.kind = kItemKindSublist;
    addOption(bag, kOptionMult, "*2");
    addOption(bag, kOptionAdd, "+5").optionFlags |= kOptionNoInherit;
    bag.firstChild = std::make_unique<ItemRecord>();
    ItemRecord& coin = *bag.firstChild;
    coin.parent = &bag;
    coin.sheet = &sheet.sheet;
    coin.cost = 10;
    addOption(coin, kOptionAdd, "+1");

    computeItemModifiers(coin);
    computeTotalCost(coin);
    EXPECT_EQ(coin.totalCost, 11);

    bag.flags |= kItemInheritOpts;
    // The second run has to start from neutral values. If the coin's +1 were added to the earlier
    // sum, the total would be (10 + 2) * 2 = 24.
    computeItemModifiers(coin);
    computeTotalCost(coin);
    EXPECT_EQ(coin.totalCost, 22);

    // A sublist that passes its options on keeps neutral modifiers itself.
    computeItemModifiers(bag);
    EXPECT_EQ(bag.extras().multiplier, 1.0);
    EXPECT_EQ(bag.extras().additions, 0.0);
}

// @a@ counts as 2 when the second option is evaluated, so that option yields 2 + 1 = 3 and the
// additions become 2 + 3 = 5. The self-reference has to end there, or the evaluation would never
// finish.
TEST(Modifiers, OptionThatNeedsItsOwnTotalsStopsThere) {
    RulesSheet sheet;
    ItemRecord& item = sheet.addItem("Item");
    item.cost = 10;
    addOption(item, kOptionAdd, "+2");
    // Its expression reads the additions, which include this very option.
    addOption(item, kOptionAdd, "0", "@a@+1");
    computeItemModifiers(item);
    EXPECT_EQ(item.extras().additions, 5);
}

// A failing auxiliary expression ends the run with one message. The multiplier stays 1 although *2
// comes before the failing option, whereas the 3 of the first auxiliary cost is kept, so after an
// error the extras are not a complete set of totals.
TEST(Modifiers, AuxiliaryCostErrorsStopTheAccumulation) {
    const struct {
        const char* expression;
        const char* message;
    } cases[] = {{"\"text\"", "Bad value type"}, {"x+", nullptr}};
    for (const auto& c : cases) {
        RulesSheet sheet;
        ItemRecord& item = sheet.addItem("Item");
        item.cost = 10;
        addOption(item, kOptionAuxCost, "3", "x");
        addOption(item, kOptionMult, "*2");
        addOption(item, kOptionAuxCost, "4", c.expression);
        MessageRecorder recorder;
        computeItemModifiers(item);
        ASSERT_EQ(recorder.messages().size(), 1u) << c.expression;
        if (c.message) {
            EXPECT_EQ(recorder.texts()[0], c.message);
        }
        EXPECT_EQ(item.extras().multiplier, 1.0);
        EXPECT_EQ(item.extras().auxiliaryCost, 3.0);
    }
}

TEST(TotalCostFormula, ItemsOwnFormulaThenTheSheetsDefault) {
    RulesSheet sheet;
    ItemRecord& item = sheet.addItem("Item");
    item.cost = 10;
    // The modifiers are written straight into the extras, so the formula works on known numbers:
    // 10 * 1.5 + 2 = 17.
    item.editExtras().multiplier = 1.5;
    item.editExtras().auxiliaryCost = 2;
    item.editExtras().totalCostFormula = "c*m+aux";
    computeTotalCost(item);
    EXPECT_EQ(item.totalCost, 17);

    item.editExtras().totalCostFormula.reset();
    // With the item's formula gone the sheet's applies: 10 + 1 + 0.5 = 11.5, fraction kept. The
    // multiplier is still 1.5 but has no effect, because this formula does not name m.
    sheet.sheet.totalCostFormula = "c+a+0.5";
    item.editExtras().additions = 1;
    computeTotalCost(item);
    EXPECT_EQ(item.totalCost, 11.5);

    // A formula that cannot be evaluated is reported once and the total falls back to the bare
    // base cost. The built-in rule is not used instead; it would bring in the addition and the
    // multiplier.
    sheet.sheet.totalCostFormula = "c+";
    MessageRecorder recorder;
    computeTotalCost(item);
    EXPECT_EQ(item.totalCost, 10);
    EXPECT_EQ(recorder.messages().size(), 1u);
}

// A successful parse returns 1 and splits the text into a sign and unsigned parts, so minus a
// quarter comes back as sign -1 with 1 over 4. A decimal goes into the whole part and leaves 0
// over 0. "3/0" is accepted with a value of 0, which avoids a division by zero.
TEST(ParseModifierValue, ReadsSignsWholesAndFractions) {
    const std::string half(1, static_cast<char>(kHalfChar));
    const std::string quarter(1, static_cast<char>(kQuarterChar));
    const struct {
        std::string text;
        double value;
        int sign;
        double whole, numerator, denominator;
    } cases[] = {
        {"1/2", 0.5, 1, 0, 1, 2},
        {" -0.25", -0.25, -1, 0.25, 0, 0},
        {"1 1/3", 1 + 1.0 / 3, 1, 1, 1, 3},
        {"1" + half, 1.5, 1, 1, 1, 2},
        {"-" + quarter, -0.25, -1, 0, 1, 4},
        {"+3", 3, 1, 3, 0, 0},
        {"2 3 / 4", 2.75, 1, 2, 3, 4},
        {".5", 0.5, 1, 0.5, 0, 0},
        {"3/0", 0, 1, 0, 3, 0},
    };
    for (const auto& c : cases) {
        // Starting values that no row expects, so an output left unwritten makes the case fail.
        double value = -99;
        int sign = 0;
        double whole, numerator, denominator;
        EXPECT_EQ(parseModifierValue(c.text.c_str(), &value, sign, whole, numerator, denominator),
                  1)
            << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(sign, c.sign) << c.text;
        EXPECT_EQ(whole, c.whole) << c.text;
        EXPECT_EQ(numerator, c.numerator) << c.text;
        EXPECT_EQ(denominator, c.denominator) << c.text;
    }
    for (const char* bad : {"", "x2", "-", "2 x", "2 3", "1/", "1 2/"}) {
        int sign;
        double whole, numerator, denominator;
        EXPECT_EQ(parseModifierValue(bad, nullptr, sign, whole, numerator, denominator), 0) << bad;
    }
}

// Sign 1 writes "+", -1 writes "-" and 0 writes nothing. A half or quarter is one character set
// right after the whole number, while other fractions are spelled out after a space. A whole part
// of 0 is dropped beside a fraction but written when it stands alone.
TEST(FormatModifierFraction, NormalForms) {
    const std::string half(1, static_cast<char>(kHalfChar));
    const std::string quarter(1, static_cast<char>(kQuarterChar));
    const std::string threeQuarters(1, static_cast<char>(kThreeQuartersChar));
    const struct {
        int sign;
        double whole, numerator, denominator;
        std::string text;
    } cases[] = {
        {1, 0, 1, 2, "+" + half}, {-1, 0.25, 0, 0, "-0.25"},   {1, 1, 1, 3, "+1 1/3"},
        {0, 1, 1, 2, "1" + half}, {0, 0, 3, 4, threeQuarters}, {-1, 2, 1, 4, "-2" + quarter},
        {0, 2.5, 0, 0, "2.5"},    {1, 0, 0, 0, "+0"},          {0, 0, 2, 3, "2/3"},
    };
    for (const auto& c : cases) {
        std::string out = "old";
        formatModifierFraction(out, c.sign, c.whole, c.numerator, c.denominator);
        EXPECT_EQ(out, c.text);
    }
}

// A readable value is rewritten in place and the call returns 1; a refusal returns 0, shows one
// message and leaves the text as it was. Trailing words are dropped, so " -3 dice" becomes "-3",
// and a multiplier loses its minus sign. Choice values stay untouched, and an auxiliary cost has
// its expression tried instead.
TEST(ReformatModifier, NormalFormByKind) {
    const std::string half(1, static_cast<char>(kHalfChar));
    const std::string times(1, static_cast<char>(215));
    const struct {
        int kind;
        std::string value;
        const char* expression;
        std::string after;   // the value afterwards
        const char* refusal; // the message of a refusal, else null
    } cases[] = {
        {kOptionFrac, "1 1/2", nullptr, "+1" + half, nullptr},
        {kOptionFrac, " -1/3", nullptr, "-1/3", nullptr},
        {kOptionFrac, "2.5", nullptr, "+2.5", nullptr},
        {kOptionFrac, "half", nullptr, "half", "Value required"},
        {kOptionMult, "*2", nullptr, times + "2", nullptr},
        {kOptionMult, times + "1/2", nullptr, times + half, nullptr},
        {kOptionMult, "-3", nullptr, times + "3", nullptr},
        {kOptionMult, "", nullptr, "", "Value required"},
        {kOptionAdd, "5", nullptr, "+5", nullptr},
        {kOptionAdd, " -3 dice", nullptr, "-3", nullptr},
        {kOptionAdd, "some", nullptr, "some", "Value required"},
        {kOptionPercent, "50", nullptr, "+50%", nullptr},
        {kOptionPercent, "-10%", nullptr, "-10%", nullptr},
        {kOptionAdd, "?:1;a,1", nullptr, "?:1;a,1", nullptr},
        {kOptionFrac, "??1;2", nullptr, "??1;2", nullptr},
        {kOptionAdj, "x+1", nullptr, "x+1", nullptr},
        {kOptionAuxCost, "3", "x*2", "3", nullptr},
        {kOptionAuxCost, "3", "\"three\"", "3", "Bad value type"},
        {kOptionAuxCost, "3", "x*(", "3", ""}, // the expression error
        {99, "3", nullptr, "3", "Case missing in reformatModifier"},
    };
    for (const auto& c : cases) {
        RulesSheet sheet;
        ItemRecord& item = sheet.addItem("Item");
        OptionRecord& option = addOption(item, c.kind, c.value, c.expression);
        MessageRecorder recorder;
        EXPECT_EQ(reformatModifier(&item, option), c.refusal ? 0 : 1) << c.value;
        EXPECT_EQ(option.value, c.after) << c.value;
        ASSERT_EQ(recorder.texts().size(), c.refusal ? 1u : 0u) << c.value;
        // An empty refusal text still demands one message but leaves its wording open.
        if (c.refusal && *c.refusal) {
            EXPECT_EQ(recorder.texts()[0], c.refusal);
        }
    }
    // Without a sheet an auxiliary cost cannot be tried: it is taken.
    OptionRecord loose;
    loose.kind = kOptionAuxCost;
    loose.value = "3";
    loose.expression = "x*(";
    // The same expression is refused in the table above, where the item has a sheet.
    EXPECT_EQ(reformatModifier(nullptr, loose), 1);
}

// A display expression replaces the whole line, name included: x*2 = 6 with o*10 gives just "60".
// In a kOptionExp option x is the item's value, 3 * 2 = 6, but in an auxiliary cost it is the
// option's own value, 5 * 2 = 10. A broken kOptionExp option still returns 1 and shows "(Error!)".
TEST(DescribeOptionWithCost, LineByKind) {
    const struct {
        int kind;
        const char* value;
        const char* expression;
        const char* qualifier;
        const char* displayExp;
        int editDlg;
        const char* line;
    } cases[] = {
        {kOptionAdd, "+5", nullptr, nullptr, nullptr, 0, "Bonus: +5"},
        {kOptionAdd, "+5", nullptr, "big", nullptr, 0, "Bonus (big): +5"},
        {kOptionAdd, "", nullptr, nullptr, nullptr, 0, "Bonus"},
        {kOptionMult, "?:2;Light,1;Heavy,3", nullptr, nullptr, nullptr, 0, "Bonus: Heavy, 3"},
        {kOptionAdj, "?+1;", "str+x", nullptr, nullptr, 0, "Bonus: 1"},
        {kOptionText, "C:\\chars\\bob.chr", nullptr, nullptr, nullptr, 1, "Bonus: bob.chr"},
        {kOptionText, "C:\\chars\\bob.chr", nullptr, nullptr, nullptr, 0,
         "Bonus: C:\\chars\\bob.chr"},
        {kOptionExp, "x*2", nullptr, nullptr, nullptr, 0, "Bonus: 6"},
        {kOptionExp, "x*2", nullptr, nullptr, "o*10", 0, "60"},
        {kOptionExp, "x*", nullptr, nullptr, nullptr, 0, "Bonus: (Error!)"},
        {kOptionAuxCost, "5", "x*2", nullptr, nullptr, 0, "Bonus: 5 (cost 10)"},
        {kOptionPercent, "?:1;Few,10;Many,20", nullptr, nullptr, "o+1", 0, "11"},
    };
    for (const auto& c : cases) {
        RulesSheet sheet;
        ItemRecord& item = sheet.addItem("Item");
        item.value = ExprValue(3);
        OptionRecord& option = addOption(item, c.kind, c.value, c.expression, "Bonus");
        if (c.qualifier)
            option.qualifier = c.qualifier;
        if (c.displayExp)
            option.displayExp = c.displayExp;
        setOptionEditDlg(option, c.editDlg);
        MessageRecorder recorder; // the failing expression is reported
        std::string line;
        EXPECT_EQ(describeOptionWithCost(item, option, c.value, line, false), 1) << c.value;
        EXPECT_EQ(line, c.line) << c.value;
    }
}

// The last argument puts the alias in place of the name. A malformed choice is reported, shown as
// raw text and still returns 1, while a broken auxiliary expression or an unknown kind returns 0.
TEST(DescribeOptionWithCost, AliasFailuresAndUnknownKinds) {
    RulesSheet sheet;
    ItemRecord& item = sheet.addItem("Item");
    OptionRecord& option = addOption(item, kOptionAdd, "?:0;a", nullptr, "Bonus");
    option.alias = "B";
    std::string line;
    {
        MessageRecorder recorder;
        EXPECT_EQ(describeOptionWithCost(item, option, "?:0;a", line, true), 1);
        EXPECT_EQ(line, "B: ?:0;a");
        EXPECT_EQ(recorder.texts(),
                  std::vector<std::string>{"Missing or bad count in ?: option (Item)"});
    }
    {
        MessageRecorder recorder;
        option.kind = kOptionAuxCost;
        option.expression = "x+";
        EXPECT_EQ(describeOptionWithCost(item, option, "5", line, false), 0);
        option.kind = 13;
        EXPECT_EQ(describeOptionWithCost(item, option, "5", line, false), 0);
        ASSERT_EQ(recorder.messages().size(), 2u);
        EXPECT_EQ(recorder.texts()[1], "Internal Error");
    }
}

} // namespace

namespace {

// A name in backquotes reads the option of that name: "Level" has its second choice, 3, so the
// result is 4. An option that is switched off or does not exist counts as 0 without failing the
// expression. An empty expression returns 0 and leaves the result variable as it was.
TEST(OptionExpression, ReadsTheValueOptionsAndFieldsOfTheItem) {
    RulesSheet sheet;
    ItemRecord& item = sheet.addItem("Item");
    item.cost = 10;
    item.value = ExprValue(3);
    addOption(item, kOptionAdj, "?:2;a,1;b,3", "x", "Level");
    addOption(item, kOptionAdj, "?+0;5", "x", "Off");
    addOption(item, kOptionExp, "x*2", nullptr, "Double");
    const struct {
        const char* expression;
        const char* resolved;
        int ok;
        double result;
    } cases[] = {
        {"o*2", "4", 1, 8},       {"`Level`+1", "", 1, 4},  {"`Off`+1", "", 1, 1},
        {"`Double`+1", "", 1, 7}, {"`nobody`+1", "", 1, 1}, {"@bc@*2", "", 1, 20},
        {"", "4", 0, -1},
    };
    for (const auto& c : cases) {
        OptionRecord option;
        option.kind = kOptionAdd;
        option.expression = c.expression;
        double result = -1;
        EXPECT_EQ(evaluateOptionExpression(item, option, c.resolved, result), c.ok) << c.expression;
        EXPECT_EQ(result, c.result) << c.expression;
    }

    MessageRecorder recorder;
    OptionRecord broken;
    broken.expression = "o+";
    double result = -1;
    EXPECT_EQ(evaluateOptionExpression(item, broken, "1", result), 0);
    EXPECT_EQ(recorder.messages().size(), 1u);
}

// The single call on the bag also fills in the children's totals: 10 * 2 = 20 and 20 * 2 = 40,
// with childrenTotal as their sum, 60. No child may be left with the quiet flag.
TEST(SublistCosts, ChildrenOfALoadedSublistThatPassesItsOptionsOnAreRepriced) {
    RulesSheet sheet;
    sheet.sheet.loadFlags |= kSheetLoaded;
    ItemRecord& bag = sheet.addItem("Bag");
    bag.kind = kItemKindSublist;
    bag.flags |= kItemInheritOpts;
    bag.flags2 |= kItem2Evaluated;
    addOption(bag, kOptionMult, "*2");
    // Points at the owning pointer to fill next: the bag's firstChild at first, then the next of
    // the child just made, so the children keep the order of the costs.
    std::unique_ptr<ItemRecord>* slot = &bag.firstChild;
    for (double cost : {10.0, 20.0}) {
        *slot = std::make_unique<ItemRecord>();
        ItemRecord& child = **slot;
        child.name = "Child";
        child.parent = &bag;
        child.sheet = &sheet.sheet;
        child.cost = cost;
        child.levelText = "1";
        slot = &child.next;
    }
    computeItemModifiers(bag);
    EXPECT_EQ(bag.firstChild->totalCost, 20);
    EXPECT_EQ(bag.firstChild->next->totalCost, 40);
    EXPECT_EQ(bag.extras().childrenTotal, 60);
    EXPECT_FALSE(bag.firstChild->hasFlag(kItemQuiet));
}

} // namespace
