/*
 * Exercises how an item's level text becomes a value, a cost, a total and adjustments to other
 * variables, and how a change spreads to whatever reads it. The fixture links records by hand, so
 * they have no symbols until bind() or set() sends them through setItemValue. From there, changes
 * travel by two paths: callbacks on the variables, and re-evaluation of items that refer to
 * another by default text, category or option. A view that counts redraws shows which records were
 * reached. Other tests cover unique variable names, refused levels that must leave the old state
 * intact, token replacement and typed sublist costs.
 */
#include "expr/evaluation_bounds.h"
#include "expr/expr_errors.h"
#include "expr/expr_eval.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "itemtree/sheet_view.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"
#include "valuation/item_checks.h"
#include "valuation/item_tree.h"
#include "valuation/item_values.h"
#include "valuation/list_totals.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the redraws of each record's line.
class CountingView : public SheetView {
  public:
    void redrawItemLine(ItemRecord& item) override { ++redraws[&item]; }
    void invalidateListFooter(SheetListRecord&) override {}
    // Reading an entry with [] creates it with 0, so tests that expect no redraw ask count() and
    // those that expect one use [].
    std::map<const ItemRecord*, int> redraws;
};

class ItemValuesTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.view = &view;
        list = &sheet.lists[0];
        list->sheet = &sheet;
        list->name = "Skills";
        sheet.listCount = 1;
        // This flag and the remembered item live outside the fixture, so each test starts by
        // resetting them; otherwise what one test left would carry over into the next.
        sheetReadInProgress = false;
        forgetLastAskedItem();
    }

    // Runs while the sheet and its records still exist, so nothing remembered about an item
    // outlasts it.
    void TearDown() override { forgetLastAskedItem(); }

    // Appends at the end of the chain without going through the tree code; index is the number of
    // records passed on the way. Null arguments leave their field unset, which is how tests get
    // records without a variable, level or cost formula.
    ItemRecord& addItem(const char* name, const char* varName, const char* level,
                        const char* costFormula = nullptr) {
        std::unique_ptr<ItemRecord>* slot = &list->firstItem;
        int index = 0;
        for (; *slot; ++index)
            slot = &(*slot)->next;
        *slot = std::make_unique<ItemRecord>();
        ItemRecord& item = **slot;
        item.name = name;
        item.sheet = &sheet;
        item.list = list;
        item.index = index;
        if (varName)
            item.varName = varName;
        if (level)
            item.levelText = level;
        if (costFormula)
            item.costFormula = costFormula;
        return item;
    }

    // Returns 1 when the level is taken and 0 when it is refused. Both flags are handed on as they
    // are.
    int set(ItemRecord& item, const char* text, bool reapply = false, bool check = false) {
        return setItemValue(sheet, list, item, text, reapply, check);
    }

    // Sets the level the item already has. The point is the side effect: its variables are created
    // and its value and cost worked out.
    int bind(ItemRecord& item) {
        return setItemValue(sheet, list, item, textOrEmpty(item.levelText), false, false);
    }

    ExprSymbol* symbol(const char* name) { return findSymbol(*sheet.symbols, name); }

    ExprSymbol* defineBase(const char* name, const char* formula) {
        return defineVariable(*sheet.symbols, name, formula, nullptr, nullptr, nullptr);
    }

    // forceDouble comes before real() because a formula may yield another kind of value than a
    // real number. EXPECT is used since the function returns a result.
    double evaluate(const char* text) {
        ExprValue value;
        EXPECT_EQ(parseExp(sheet.symbols.get(), text, value), 0) << text;
        forceDouble(value);
        return value.real();
    }

    // Strength, two items that refer to it (by their default, by a "?!"
    // option) and one whose default names it only in its first part.
    struct Referrers {
        ItemRecord* str;
        ItemRecord* byDefault;
        ItemRecord* byOption;
        ItemRecord* other;
    };
    // Only builds the records; binding is left to the caller, because the tests differ in the
    // order they need.
    Referrers addReferrers() {
        ItemRecord& str = addItem("Strength", "Str", "3");
        ItemRecord& byDefault = addItem("Lifting", "Lift", "1");
        byDefault.flags2 |= kItem2DefBased;
        byDefault.editExtras().defaultText = "Str/2;Str";
        ItemRecord& byOption = addItem("Carrying", "Carry", "1");
        byOption.editExtras().options = std::make_unique<OptionRecord>();
        byOption.extras().options->kind = kOptionText;
        byOption.extras().options->name = "Base";
        byOption.extras().options->value = "?!1";
        byOption.extras().options->itemRef = "Str";
        ItemRecord& other = addItem("Other", "Oth", "1");
        other.flags2 |= kItem2DefBased;
        // The second part says Strength, a longer word that merely begins with Str, and so is no
        // reference to the variable.
        other.editExtras().defaultText = "Str;Strength";
        return {&str, &byDefault, &byOption, &other};
    }

    // Declared before sheet and so destroyed after it, which keeps sheet.view valid for the whole
    // life of the sheet.
    CountingView view;
    CharacterSheet sheet;
    SheetListRecord* list = nullptr;
};

TEST_F(ItemValuesTest, ValueAndCostFollowTheirVariables) {
    ItemRecord& str = addItem("Strength", "Str", "3", "x*10");
    ASSERT_EQ(bind(str), 1);
    ASSERT_NE(symbol("Str"), nullptr);
    ASSERT_NE(symbol("c_Str"), nullptr);
    // Binding makes two variables, one under the item's name and one with "c_" in front for the
    // cost. In the cost formula x stands for the value: 3 * 10 = 30.
    EXPECT_EQ(str.valueVariable, symbol("Str"));
    EXPECT_EQ(str.costVariable, symbol("c_Str"));
    EXPECT_EQ(str.value, ExprValue(3));
    EXPECT_DOUBLE_EQ(str.cost, 30.0);
    EXPECT_TRUE(str.hasFlag2(kItem2Evaluated));

    // A new formula reaches the item through the callbacks alone.
    ASSERT_EQ(setVariableFormula(*sheet.symbols, str.valueVariable, "5"), 0);
    EXPECT_EQ(str.value, ExprValue(5));
    // The change runs on from value to cost, 5 * 10 = 50, then to the item's total and the list's
    // total, without any call that names the item.
    EXPECT_DOUBLE_EQ(str.cost, 50.0);
    EXPECT_DOUBLE_EQ(str.totalCost, 50.0);
    EXPECT_DOUBLE_EQ(list->total, 50.0);
}

TEST_F(ItemValuesTest, DefaultNamedVariableIsReleasedWhenTheDefaultIsDropped) {
    ItemRecord& str = addItem("Strength", "Str", "2", "x*10");
    // While the default is in use, level "2" and cost "x*10" are set aside: the value comes from
    // the default text, 7, and the cost from the default cost formula, 4.
    str.flags |= kItemUseDefault;
    str.flags2 |= kItem2UseDefVarName;
    str.editExtras().defaultText = "7";
    str.editExtras().defaultCostFormula = "4";
    ASSERT_EQ(bind(str), 1);
    EXPECT_NE(symbol("_default_Str"), nullptr);
    // The value lives under the prefixed name only, so formulas that mention Str do not find this
    // item.
    EXPECT_EQ(symbol("Str"), nullptr);
    EXPECT_EQ(str.costVariable, nullptr);
    EXPECT_EQ(str.value, ExprValue(7));
    EXPECT_DOUBLE_EQ(str.cost, 4.0);

    str.flags &= ~kItemUseDefault;
    // Binding again has to change variables, not just values: the prefixed symbol must go and Str
    // must appear, with the item's own level 2 and cost 2 * 10 = 20.
    ASSERT_EQ(bind(str), 1);
    EXPECT_EQ(symbol("_default_Str"), nullptr);
    EXPECT_EQ(str.valueVariable, symbol("Str"));
    EXPECT_EQ(str.value, ExprValue(2));
    EXPECT_DOUBLE_EQ(str.cost, 20.0);
}

TEST_F(ItemValuesTest, SharedVariableNamesGetTheFirstFreeNumber) {
    ItemRecord& first = addItem("First", "Str", "1");
    ItemRecord& unique = addItem("Second", "Str", "2");
    unique.flags |= kItemUniqueVar;
    ItemRecord& plain = addItem("Third", "Str", "3");
    ASSERT_EQ(bind(first), 1);
    ASSERT_EQ(bind(unique), 1);
    ASSERT_EQ(bind(plain), 1);
    // Three items ask for Str. The first gets it and the others get the next free numbers. Only
    // the item flagged kItemUniqueVar has the new name written back to varName; the third keeps
    // "Str" there although its symbol is Str1.
    EXPECT_EQ(first.valueVariable->name, "Str");
    EXPECT_EQ(unique.valueVariable->name, "Str0");
    EXPECT_EQ(unique.varName, "Str0");
    EXPECT_EQ(plain.valueVariable->name, "Str1");
    EXPECT_EQ(plain.varName, "Str");

    // Released names are free again; a placeholder counts as free.
    releaseItemSymbols(sheet, first);
    EXPECT_EQ(first.valueVariable, nullptr);
    std::string out;
    EXPECT_EQ(makeUniqueSymbolName(*sheet.symbols, "Str", out, 32), 1);
    EXPECT_EQ(out, "Str");
    EXPECT_EQ(makeUniqueSymbolName(*sheet.symbols, "Str0", out, 32), 1);
    // Str0 still belongs to the second item, and the number is appended to the whole name asked
    // for: "Str0" and 0 give "Str00".
    EXPECT_EQ(out, "Str00");
    // The size includes the end of the string: "Str00" is five characters and needs six, so no
    // candidate fits and the result is 0.
    EXPECT_EQ(makeUniqueSymbolName(*sheet.symbols, "Str0", out, 5), 0);
}

// Numbered names are looked up several at a time: the first free one wins
// wherever it falls, a name the overlay holds is taken too, and a number
// that leaves no room ends the search even amid a group.
TEST_F(ItemValuesTest, UniqueNameIsTheFirstFreeNumberFarAlong) {
    // The bare name has to be taken too, or it would be returned before a number is tried.
    defineBase("n", "0");
    for (int number = 0; number <= 40; ++number)
        if (number != 23 && number != 37)
            defineBase(("n" + std::to_string(number)).c_str(), "0");
    // Each call starts with a fresh string, and "(none)" stands for a search that gave up.
    const auto unique = [&](std::size_t size) {
        std::string out;
        return makeUniqueSymbolName(*sheet.symbols, "n", out, size) ? out : "(none)";
    };
    EXPECT_EQ(unique(32), "n23");
    EXPECT_EQ(unique(3), "(none)"); // n0 to n9 taken, n10 too long

    std::unique_ptr<SymbolTable> overlay = createSymbolTable();
    // The overlay fills the gap at 23 with a capital N and still blocks n23, so the search
    // compares names without regard to case and goes on to 37.
    defineVariable(*overlay, "N23", "0", nullptr, nullptr, nullptr);
    sheet.symbols->overlay = overlay.get();
    EXPECT_EQ(unique(32), "n37");
    // Detached by hand because the overlay dies at the end of this test, before the sheet that
    // points to it.
    sheet.symbols->overlay = nullptr;
}

TEST_F(ItemValuesTest, BonusOnlySymbolIsTakenOver) {
    ExprSymbol* dex = defineBase("Dex", "0");
    // Dex now exists with nothing but a bonus. The item must take over this very symbol and not be
    // given a number, and its value reads as its own level, 4, without the earlier 2.
    ASSERT_EQ(setSymbolBonus(*sheet.symbols, dex, 2.0), 0);
    ItemRecord& item = addItem("Dexterity", "Dex", "4");
    ASSERT_EQ(bind(item), 1);
    EXPECT_EQ(item.valueVariable, dex);
    EXPECT_EQ(item.value, ExprValue(4));
}

TEST_F(ItemValuesTest, FailedBindingKeepsTheOldLevelAndItsEffects) {
    MessageRecorder recorder;
    defineBase("Dex", "10");
    ItemRecord& item = addItem("Agility", "Agi", "3");
    // The adjustment adds the item's level to Dex as a bonus, so level 3 shows up as a bonus of 3.
    item.editExtras().adjustments = "Dex+x";
    ASSERT_EQ(set(item, "3", true), 1);
    double bonus = 0.0;
    getSymbolBonus(symbol("Dex"), bonus);
    ASSERT_DOUBLE_EQ(bonus, 3.0);

    // "3+" does not parse. The call has to end with everything as before: value, level text and
    // the bonus of 3, neither lost nor applied twice.
    EXPECT_EQ(set(item, "3+", true), 0);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_NE(recorder.messages()[0].text.find("3+"), std::string::npos);
    getSymbolBonus(symbol("Dex"), bonus);
    EXPECT_DOUBLE_EQ(bonus, 3.0);
    EXPECT_EQ(item.value, ExprValue(3));
    EXPECT_EQ(item.levelText, "3");

    // The item is intact: a good level still moves the adjustment.
    EXPECT_EQ(set(item, "5", true), 1);
    getSymbolBonus(symbol("Dex"), bonus);
    // 5 and not 8: the bonus of the old level is taken back before the new one is applied.
    EXPECT_DOUBLE_EQ(bonus, 5.0);
}

// An unnamed record in a sublist, without options of its own, is the
// cheapest to set; what still reaches it must count all the same.
TEST_F(ItemValuesTest, AnUnnamedRecordStillTakesWhatReachesIt) {
    struct Case {
        const char* what;
        bool sublistPassesOptions;
        const char* adjustments;
        const char* level;
        double totalCost;
        double dexBonus;
        ExprValue value;
    };
    // The first row is the plain case, and each further row adds one influence. The sublist's "*2"
    // turns the cost of 10 into 20, "Dex+2" raises the bonus of Dex and leaves the item's value
    // alone, and "Dex+1" reads 10 + 1 = 11.
    const Case cases[] = {
        {"nothing reaches it", false, nullptr, "", 10, 0, ExprValue(0)},
        {"the sublist's options", true, nullptr, "", 20, 0, ExprValue(0)},
        {"its own adjustments", false, "Dex+2", "", 10, 2, ExprValue(0)},
        {"a level formula", false, nullptr, "Dex+1", 10, 0, ExprValue(11)},
    };
    ExprSymbol* dex = defineBase("Dex", "10");
    for (const Case& c : cases) {
        ItemRecord& bag = addItem("Bag", nullptr, nullptr);
        bag.kind = kItemKindSublist;
        // The option is on the bag in every row; only kItemInheritOpts lets it through to the
        // coin.
        addOption(bag, kOptionMult, "*2");
        if (c.sublistPassesOptions)
            bag.flags |= kItemInheritOpts;
        // The child is linked by hand, so parent, sheet and depth have to be filled in as well.
        bag.firstChild = std::make_unique<ItemRecord>();
        ItemRecord& coin = *bag.firstChild;
        coin.parent = &bag;
        coin.sheet = &sheet;
        coin.depth = 1;
        coin.cost = 10;
        if (c.adjustments)
            coin.editExtras().adjustments = c.adjustments;

        ASSERT_EQ(setItemValue(sheet, list, coin, c.level, false, false), 1) << c.what;
        EXPECT_EQ(coin.totalCost, c.totalCost) << c.what;
        EXPECT_EQ(coin.value, c.value) << c.what;
        double bonus = 0.0;
        getSymbolBonus(dex, bonus);
        EXPECT_EQ(bonus, c.dexBonus) << c.what;
        // Taking the record's effects back leaves the next case a clean sheet.
        applyItemEffects(sheet, list, coin, false, coin.value, coin.totalCost, false);
    }
}

// A record without a level reads "0": as the formula would, clearing an
// earlier error, and refused with it once the evaluation was given up.
TEST_F(ItemValuesTest, AnEmptyLevelReadsAsTheFormulaZero) {
    MessageRecorder recorder;
    ItemRecord& coin = addItem("Coin", nullptr, "5");
    ExprValue zero;
    // The yardstick is a real evaluation of "0", so that the kind of the result is compared and
    // not just its number.
    ASSERT_EQ(parseExp(sheet.symbols.get(), "0", zero), 0);
    // A leftover error that the next successful call has to clear.
    setExprError(kErrSymbolUndefined, "Gone");
    ASSERT_EQ(setItemValue(sheet, list, coin, "", false, false), 1);
    EXPECT_EQ(coin.value.kind(), zero.kind());
    EXPECT_EQ(coin.value, zero);
    EXPECT_EQ(lastExprError(), kExprOk);
    {
        // Giving up holds within this scope. Even the empty level, which needs no real
        // calculation, must then be refused, and the message names "0", the formula it stands for.
        EvaluationScope evaluation;
        giveUpEvaluation();
        EXPECT_EQ(setItemValue(sheet, list, coin, "", false, false), 0);
        EXPECT_EQ(lastExprError(), kErrTooComplicated);
    }
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>{"Expression error: Expression too complicated (0)"});
}

TEST_F(ItemValuesTest, LevelRefusedAfterItsAdjustmentsIsUndone) {
    MessageRecorder recorder;
    // Answers the message about the unacceptable value, so that the refusal stands.
    recorder.answer(kAnswerCancel);
    ItemRecord& item = addItem("Skill", "Sk", "3");
    // The level sets Lim, and the check reads Lim and not the level. The check can therefore judge
    // a new level only after the adjustment has been applied.
    item.editExtras().adjustments = "Lim=x";
    item.editExtras().checkExp = "Lim<=5";
    ASSERT_EQ(set(item, "3", true), 1);
    ASSERT_DOUBLE_EQ(evaluate("Lim"), 3.0);

    // Lim is still 3 while the check runs first; the applied adjustment
    // makes the level refuse itself.
    EXPECT_EQ(set(item, "6", true, true), 0);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "Unacceptable Value");
    // Applying 6 made Lim 6, and 6<=5 fails. Both the item's value and the variable it had already
    // changed must go back to 3.
    EXPECT_EQ(item.value, ExprValue(3));
    EXPECT_DOUBLE_EQ(evaluate("Lim"), 3.0);
}

// Only what reads the base variable is recomputed when it changes.
struct CountedCallback {
    // What the variable had before counting began; the wrapper needs both to pass the change on.
    ChangeCallback original = nullptr;
    void* argument = nullptr;
    int calls = 0;
};

// Takes the place of a variable's own callback: counts the call and then runs the original with
// its own argument, so items keep updating while they are watched.
void countingCallback(ExprSymbol* symbol, void* argument) {
    auto* counted = static_cast<CountedCallback*>(argument);
    ++counted->calls;
    counted->original(symbol, counted->argument);
}

// The variable keeps a pointer to counted, so the counter must stay in place for as long as the
// variable can still change.
void countCalls(ExprSymbol* variable, CountedCallback& counted) {
    ASSERT_NE(variable, nullptr);
    // The old callback is read before it is replaced; in the other order the wrapper would store
    // itself and call itself without end.
    getChangeCallback(variable, counted.original, counted.argument);
    setChangeCallback(variable, countingCallback, &counted);
}

TEST_F(ItemValuesTest, BaseVariableChangeRecomputesOnlyItsDependants) {
    ExprSymbol* base = defineBase("Base", "10");
    ItemRecord& byLevel = addItem("ByLevel", "A", "Base", "x*2");
    ItemRecord& byCost = addItem("ByCost", "B", "3", "x+Base");
    ItemRecord& neither = addItem("Neither", "C", "4", "x*3");
    ItemRecord& plain = addItem("Plain", "D", "Base+1");
    for (ItemRecord* item : {&byLevel, &byCost, &neither, &plain})
        ASSERT_EQ(bind(*item), 1);
    // With Base at 10 the costs are 10 * 2 = 20, 3 + 10 = 13 and 4 * 3 = 12. Plain has no cost
    // formula and adds nothing.
    ASSERT_DOUBLE_EQ(list->total, 20.0 + 13.0 + 12.0);

    CountedCallback values[4], costs[3];
    // The counters go in after binding, so they see only the calls caused by the change of Base.
    countCalls(byLevel.valueVariable, values[0]);
    countCalls(byCost.valueVariable, values[1]);
    countCalls(neither.valueVariable, values[2]);
    countCalls(plain.valueVariable, values[3]);
    countCalls(byLevel.costVariable, costs[0]);
    countCalls(byCost.costVariable, costs[1]);
    countCalls(neither.costVariable, costs[2]);
    view.redraws.clear();

    ASSERT_EQ(setVariableFormula(*sheet.symbols, base, "20"), 0);
    // ByLevel reads Base in its level, so its value and then its cost run once each. ByCost reads
    // it in the cost formula alone, so its value callback stays at 0. Neither is not touched at
    // all.
    EXPECT_EQ(values[0].calls, 1);
    EXPECT_EQ(values[1].calls, 0);
    EXPECT_EQ(values[2].calls, 0);
    EXPECT_EQ(values[3].calls, 1);
    EXPECT_EQ(costs[0].calls, 1);
    EXPECT_EQ(costs[1].calls, 1);
    EXPECT_EQ(costs[2].calls, 0);
    EXPECT_EQ(view.redraws.count(&neither), 0u);

    EXPECT_EQ(byLevel.value, ExprValue(20));
    EXPECT_DOUBLE_EQ(byLevel.cost, 40.0);
    EXPECT_EQ(byCost.value, ExprValue(3));
    EXPECT_DOUBLE_EQ(byCost.cost, 23.0);
    EXPECT_DOUBLE_EQ(neither.cost, 12.0);
    EXPECT_EQ(plain.value, ExprValue(21));
    EXPECT_DOUBLE_EQ(list->total, 40.0 + 23.0 + 12.0);
}

TEST_F(ItemValuesTest, ItemLevelChangeReEvaluatesItemsThatReferToIt) {
    const Referrers items = addReferrers();
    for (ItemRecord* item : {items.str, items.byDefault, items.byOption, items.other})
        ASSERT_EQ(bind(*item), 1);

    // Binding may have redrawn lines as well; clearing here leaves only the redraws caused by the
    // new level.
    view.redraws.clear();
    ASSERT_EQ(set(*items.str, "4"), 1);
    EXPECT_GT(view.redraws[items.byDefault], 0);
    EXPECT_GT(view.redraws[items.byOption], 0);
    EXPECT_EQ(view.redraws.count(items.other), 0u);
    // The guard has to be back at 0 once the change has spread, on every path out of the
    // re-evaluation.
    EXPECT_EQ(items.str->reevaluationGuard, 0);
}

TEST_F(ItemValuesTest, DeferredBindingLeavesDependantsForOnePassAtTheEnd) {
    const Referrers items = addReferrers();
    {
        // While this object lives, setting a level does not re-evaluate the items that refer to
        // it. Loading many records thus avoids a pass for each one.
        DeferredListUpdates deferred;
        for (ItemRecord* item : {items.byDefault, items.byOption, items.other, items.str})
            ASSERT_EQ(bind(*item), 1);
        view.redraws.clear();
        // Strength came last: binding it re-evaluated nobody.
        ASSERT_EQ(set(*items.str, "4"), 1);
        EXPECT_EQ(view.redraws.count(items.byDefault), 0u);
        EXPECT_EQ(view.redraws.count(items.byOption), 0u);
    }
    // One pass over the whole tree makes up for what was put off. It must be called explicitly,
    // and after the deferring scope has ended.
    reEvaluateTreeDependants(sheet, list, list->firstItem.get());
    EXPECT_GT(view.redraws[items.byDefault], 0);
    EXPECT_GT(view.redraws[items.byOption], 0);
    EXPECT_EQ(view.redraws.count(items.other), 0u);
}

TEST_F(ItemValuesTest, TreePassReEvaluatesExactlyTheRecordsThatReadAnother) {
    ItemRecord& str = addItem("Strength", "Str", "3");
    str.category = "Physical;*Attribute";
    ItemRecord& twin = addItem("Twin", "Twin", "1");
    addItem("Spaced", "Str Bonus", "1");
    struct Case {
        const char* varName; // the candidate's own; none keeps its re-evaluation quiet
        const char* defaultText;
        const char* reference; // of a "?!" option
        const char* category;
        bool depends;
    };
    // Parts after the first semicolon count, so "Str;1" is no dependence. Variable names match as
    // whole words and by case, which rules out Strong, Str_2 and str, while "Str Bonus" matches
    // with its space. Categories ignore case, and "cat:" needs its closing delimiter: "/Physical"
    // without one refers to nothing.
    const Case cases[] = {
        {nullptr, "0;Str+1", nullptr, nullptr, true},
        {nullptr, "Str;1", nullptr, nullptr, false},
        {nullptr, "0;Strong", nullptr, nullptr, false},
        {nullptr, "0;Str_2", nullptr, nullptr, false},
        {nullptr, "0;str", nullptr, nullptr, false},
        {nullptr, "0;Dex;Str Bonus*2", nullptr, nullptr, true},
        {nullptr, "0;cat:/physical/", nullptr, nullptr, true},
        {nullptr, "0;cat:|*attribute|", nullptr, nullptr, true},
        {nullptr, "0;cat:/Mental/", nullptr, nullptr, false},
        {nullptr, "0;cat:/Physical", nullptr, nullptr, false},
        {nullptr, nullptr, "Str", nullptr, true},
        {nullptr, nullptr, "Nobody", nullptr, false},
        {"Self", "0;Self*2", "Self", nullptr, false},
        {"Loner", "0;cat:/Lonely/", nullptr, "Lonely", false},
        {"Twin", "0;Twin+1", nullptr, nullptr, true},
        {"Twin", nullptr, "Twin", nullptr, true},
    };
    std::vector<ItemRecord*> candidates;
    for (const Case& c : cases) {
        ItemRecord& item = addItem("Candidate", c.varName, "1");
        if (c.defaultText) {
            item.flags2 |= kItem2DefBased;
            item.editExtras().defaultText = c.defaultText;
        }
        if (c.reference) {
            item.editExtras().options = std::make_unique<OptionRecord>();
            item.extras().options->kind = kOptionText;
            item.extras().options->value = "?!1";
            item.extras().options->itemRef = c.reference;
        }
        if (c.category)
            item.category = c.category;
        // Each record is allocated on its own, so these pointers stay good while more records are
        // appended.
        candidates.push_back(&item);
    }

    // A record that finds only itself is left alone, as with Self and the lonely category. The two
    // candidates named Twin do count, because another record carries the same variable name.
    reEvaluateTreeDependants(sheet, list, list->firstItem.get());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(view.redraws.count(candidates[i]) != 0, cases[i].depends)
            << textOrEmpty(candidates[i]->editExtras().defaultText) << " / "
            << (cases[i].reference ? cases[i].reference : "");
    // Strength and Twin are referred to but have no default or option themselves, so the pass must
    // not redraw them.
    EXPECT_EQ(view.redraws.count(&str), 0u);
    EXPECT_EQ(view.redraws.count(&twin), 0u);
}

TEST_F(ItemValuesTest, TreePassReportsAFailingDefaultOncePerRecord) {
    // Several records the broken default could be compared with. If the text were expanded anew
    // for each of them, the message would appear several times.
    for (const char* name : {"Str", "Dex", "Con", "Int"})
        addItem(name, name, "1");
    ItemRecord& broken = addItem("Broken", "Broken", "1");
    broken.flags2 |= kItem2DefBased;
    // The opening backquote has no partner, so replacing the options in this text fails.
    broken.editExtras().defaultText = "0;Str+`open";
    ItemRecord& alsoBroken = addItem("Also broken", nullptr, "1");
    alsoBroken.flags2 |= kItem2DefBased;
    alsoBroken.editExtras().defaultText = "0;`open";

    MessageRecorder messages;
    reEvaluateTreeDependants(sheet, list, list->firstItem.get());
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Error replacing options in defaultValue: 0;Str+`open",
                                        "Error replacing options in defaultValue: 0;`open"}));
    // After the failure the record is skipped and not re-evaluated with a half-replaced text.
    EXPECT_EQ(view.redraws.count(&broken), 0u);
    EXPECT_EQ(view.redraws.count(&alsoBroken), 0u);
}

TEST_F(ItemValuesTest, DefaultDependsOnLaterPartsOnly) {
    ItemRecord& changed = addItem("Strength", "Str", "3");
    changed.category = "Physical;Attribute";
    ItemRecord& item = addItem("Lifting", "Lift", "1");
    struct Case {
        const char* defaultText;
        bool depends;
    };
    // "Str;Str" depends through its second part, whereas "Str" alone has only a first part. As in
    // the tree pass, names match whole and by case, and a category without its closing delimiter
    // does not match.
    const Case cases[] = {
        {"Str;Str", true},          {"Str", false},
        {"0;Str+1", true},          {"0;Str", true},
        {"0;Strong", false},        {"0;str", false},
        {"0;Str_2", false},         {"0;Dex;Str*2", true},
        {"0;cat:/Physical/", true}, {"0;cat:|Mental|", false},
        {"0;cat:/Physical", false},
    };
    for (const Case& c : cases) {
        // kItem2DefBased is not set on this item, so the function judges the text alone; the tests
        // of the tree pass do set the flag.
        item.editExtras().defaultText = c.defaultText;
        EXPECT_EQ(defaultDependsOn(changed, item), c.depends) << c.defaultText;
    }
}

TEST_F(ItemValuesTest, ItemTokensAreReplacedInOrder) {
    ItemRecord& item = addItem("Strength", "Str", "6", "x*2");
    ASSERT_EQ(bind(item), 1);
    // The bonus lifts the value to 6 + 2 = 8 once it is refreshed, so that bonus, bare level and
    // value are three different numbers below.
    ASSERT_EQ(setSymbolBonus(*sheet.symbols, item.valueVariable, 2.0), 0);
    refreshItemValue(item);
    ASSERT_EQ(item.value, ExprValue(8));
    std::string text = "&x ~x x c cx";
    ASSERT_EQ(expandItemFormula(item, text), 1);
    // &x gives the bonus 2, ~x the level without it, 6, x the value 8, and c the cost 12, which is
    // the 6 * 2 from binding. The marked forms must be handled ahead of plain x, or the x inside
    // them would be replaced first. "cx" is a longer word and stays.
    EXPECT_EQ(text, "2 6 8 12 cx");
}

TEST_F(ItemValuesTest, TypedSublistCost) {
    MessageRecorder recorder;
    recorder.answer(kAnswerCancel);
    ItemRecord& sublist = addItem("Gear", nullptr, nullptr);
    sublist.kind = kItemKindSublist;
    sublist.flags |= kItemSetListCost;
    sublist.editExtras().checkExp = "x<=100";
    sublist.cost = 10.0;

    // The typed text is a formula: 25 * 2 = 50, which passes the check, where x is the cost.
    std::string text = "25*2";
    EXPECT_EQ(setItemCostFromText(sheet, list, sublist, text), 1);
    EXPECT_DOUBLE_EQ(sublist.cost, 50.0);

    text = "200";
    EXPECT_EQ(setItemCostFromText(sheet, list, sublist, text), 0);
    // 200 fails x<=100, so the cost stays at 50 and the text is rewritten to the cost still in
    // force.
    EXPECT_EQ(text, "50");
    EXPECT_DOUBLE_EQ(sublist.cost, 50.0);

    recorder.clear();
    // With the check gone and the earlier messages cleared, the single message below can only come
    // from "5+" failing to parse.
    sublist.editExtras().checkExp.reset();
    text = "5+";
    EXPECT_EQ(setItemCostFromText(sheet, list, sublist, text), 0);
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_EQ(recorder.texts()[0], "Illegal value: 5+");
}

} // namespace
