/*
 * Checks that adjustment texts such as "ST*2" change a sheet's variables when an item is picked
 * and that removing the item takes the change back. The fixture builds a chain of formulas, and
 * items with options are picked and removed through applyItemAdjustments; many tests compare a
 * snapshot of the symbol table from before the pick with one from after the removal. Undoing
 * normally rests on records kept for the sheet, so a test that forgets them sees the text inverted
 * instead. The last tests cover options that share out a level or cost total and must stay
 * removable after the total changes.
 */
#include "core/tokenizer.h"
#include "expr/expr_eval.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "expr/value_numbers.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "tests/support/message_recorder.h"
#include "valuation/adjustment_ledger.h"
#include "valuation/adjustments.h"
#include "valuation/category_bonus.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Everything of a variable that an adjustment may change.
struct VariableState {
    std::string name;
    ExprCode code;
    ExprValue value;
    double bonus;
    // Compares all four members, so a restored value with a leftover bonus or formula code still
    // counts as a difference.
    bool operator==(const VariableState&) const = default;
};

// Name order gives two snapshots the same sequence, so they can be compared element by element. A
// variable defined in between makes them differ.
std::vector<VariableState> snapshot(const SymbolTable& table) {
    std::vector<VariableState> states;
    for (const ExprSymbol* symbol : symbolsInNameOrder(table))
        states.push_back({std::string(symbol->name), symbol->code, symbol->value, symbol->bonus});
    return states;
}

// Starts each test with base = 10, ST = base+2 = 12 and HP = ST*2 = 24, a chain in which a change
// to one variable shows in those that read it.
class AdjustmentsTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        define("base", "10");
        define("ST", "base+2");
        define("HP", "ST*2");
    }
    // Runs while the sheet member still exists, as its records are looked up by the sheet.
    void TearDown() override { forgetAdjustmentRecords(sheet); }

    ExprSymbol* define(const char* name, const char* formula) {
        ExprSymbol* symbol =
            defineVariable(*sheet.symbols, name, formula, nullptr, nullptr, nullptr);
        EXPECT_NE(symbol, nullptr) << name;
        return symbol;
    }
    ExprSymbol* symbol(const char* name) { return findSymbol(*sheet.symbols, name); }
    // Evaluates the name as an expression. A bonus is not part of the result: after ST+3 this
    // still gives 12, so tests of + and - read the symbol's bonus instead.
    double valueOf(const char* name) {
        ExprValue value;
        EXPECT_EQ(parseExp(sheet.symbols.get(), name, value), 0) << name;
        return valueAsDouble(value);
    }
    void setFormula(const char* name, const char* formula) {
        ASSERT_EQ(setVariableFormula(*sheet.symbols, symbol(name), formula), 0);
    }

    // The value is what x stands for in the item's adjustment text. With null adjustments the
    // item's extras are left untouched.
    std::unique_ptr<ItemRecord> makeItem(const char* name, const char* adjustments,
                                         int32_t value = 0) {
        auto item = std::make_unique<ItemRecord>();
        item->sheet = &sheet;
        item->name = name;
        if (adjustments != nullptr)
            item->editExtras().adjustments = adjustments;
        item->value = ExprValue(value);
        return item;
    }
    // Appends at the end, so options keep the order of the calls; tests that name an option by
    // index or list the values rely on that.
    OptionRecord& addOption(ItemRecord& item, int32_t kind, const char* expression,
                            const char* value) {
        // Points at the link itself, not at a record, so an empty list and a longer one are
        // handled alike.
        std::unique_ptr<OptionRecord>* slot = &item.editExtras().options;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<OptionRecord>();
        (*slot)->kind = kind;
        (*slot)->name = "opt";
        if (expression != nullptr)
            (*slot)->expression = expression;
        (*slot)->value = value;
        return **slot;
    }
    // Hands over the value and cost the item has at this moment. If either changes between pick
    // and remove, the removal works with other numbers than the pick did.
    void pick(ItemRecord& item) {
        applyItemAdjustments(item, true, item.value, item.totalCost, true);
    }
    void remove(ItemRecord& item) {
        applyItemAdjustments(item, false, item.value, item.totalCost, true);
    }

    CharacterSheet sheet;
};

TEST_F(AdjustmentsTest, PickAndRemoveLeavesEveryVariableAsItWas) {
    struct Case {
        const char* text;
        const char* changed;
        double whilePicked;
    };
    // x is 4 here. In "ST = 7; HP*x" the formula of HP reads the new ST, so HP is 7*2*4 = 56. In
    // the last case ST becomes 24 after HP was bound to ST+base, and HP follows to 24+10 = 34.
    const Case cases[] = {
        {"ST+3", "ST", 12}, // the bonus changes, the value stays
        {"ST-x", "ST", 12},      {"ST*2", "ST", 24},         {"ST/x", "ST", 3},
        {"ST=base*3", "ST", 30}, {"ST = 7; HP*x", "HP", 56}, {"\"HP\"=ST+base;ST*2", "HP", 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto before = snapshot(*sheet.symbols);
        auto item = makeItem("Belt", c.text, 4);
        pick(*item);
        // Shows that the pick did something; otherwise the comparison after the removal would pass
        // for an adjustment that has no effect.
        EXPECT_NE(snapshot(*sheet.symbols), before);
        EXPECT_EQ(valueOf(c.changed), c.whilePicked);
        remove(*item);
        EXPECT_EQ(snapshot(*sheet.symbols), before);
        // Not frozen: the formulas still follow what they read.
        setFormula("base", "20");
        // With base at 20, ST is 22 and HP is 44. Had the removal left plain numbers behind, HP
        // would still be 24.
        EXPECT_EQ(valueOf("HP"), 44);
        // The cases share one symbol table, so the next one needs the starting formula back.
        setFormula("base", "10");
    }
}

TEST_F(AdjustmentsTest, ItemsRemovedInAnyOrderRestoreTheFormula) {
    auto before = snapshot(*sheet.symbols);
    auto assign = makeItem("Girdle", "ST=5");
    auto twice = makeItem("Potion", "ST*2");
    auto thrice = makeItem("Ring", "ST*3");
    // The order of picking counts: 5, then times 2, then times 3 gives 30.
    pick(*assign);
    pick(*twice);
    pick(*thrice);
    EXPECT_EQ(valueOf("ST"), 30);

    remove(*assign); // from under the others: they apply again to base+2
    EXPECT_EQ(valueOf("ST"), 72);
    remove(*thrice);
    // (10+2)*2 is left once the factor 3 is gone.
    EXPECT_EQ(valueOf("ST"), 24);
    remove(*twice);
    EXPECT_EQ(snapshot(*sheet.symbols), before);
}

TEST_F(AdjustmentsTest, FormulaGivenSinceIsNotUndone) {
    auto potion = makeItem("Potion", "ST*2");
    pick(*potion);
    setFormula("ST", "base+5"); // e.g. a new level bound to the variable
    remove(*potion);
    // The newer formula stands as it is, 10+5 = 15; undoing the potion's factor on it would have
    // given 7.5.
    EXPECT_EQ(valueOf("ST"), 15);
}

TEST_F(AdjustmentsTest, WithoutARecordRemovalInvertsTheText) {
    setFormula("ST", "10");
    auto item = makeItem("Potion", "ST*2");
    pick(*item);
    EXPECT_TRUE(symbol("ST")->code.empty()); // the formula 10*(2) is a constant
    EXPECT_EQ(valueOf("ST"), 20);
    // Without the records the removal has just the text to go by and applies the opposite operator
    // to the current value.
    forgetAdjustmentRecords(sheet);
    remove(*item);
    EXPECT_EQ(valueOf("ST"), 10); // 20/(2)
}

TEST_F(AdjustmentsTest, TwoWayTextAndAddingToken) {
    // The part before the ! is used when picking, with x = 4 giving 12, and the part after it when
    // removing. HP therefore ends at the stated 0 and does not return to its old 24.
    auto item = makeItem("Amulet", "HP=x*3!HP=0", 4);
    pick(*item);
    EXPECT_EQ(valueOf("HP"), 12);
    remove(*item);
    EXPECT_EQ(valueOf("HP"), 0);

    // The fixture does not define flag; the assignment creates it. $adding$ is 1 while picking and
    // 0 while removing.
    auto flagged = makeItem("Flag", "flag=$adding$");
    pick(*flagged);
    EXPECT_EQ(valueOf("flag"), 1);
    remove(*flagged);
    EXPECT_EQ(valueOf("flag"), 0);
    EXPECT_TRUE(symbol("flag")->code.empty());
}

TEST_F(AdjustmentsTest, BadTextsAreReported) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"ST", "Empty adjustments for Belt."},
        {"ST+1;;HP+1", "Error in adjustment list (item: Belt)."},
        {"ST+nothing(", "Error in adjustment expression (+nothing()"},
        {"ST%2", "Error in adjustment list (item: Belt)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MessageRecorder recorder;
        auto item = makeItem("Belt", c.text);
        pick(*item);
        // A bad text gives one message, even where more pairs follow the faulty one.
        ASSERT_EQ(recorder.texts().size(), 1u);
        EXPECT_EQ(recorder.texts()[0], c.message);
        remove(*item);
    }
    // Applied pairs stay; "Can't define" goes on with the next pair.
    MessageRecorder recorder;
    // Three pairs: the first cannot be defined, the second still adds 1 to HP, and the third lacks
    // its closing quote.
    applyAdjustmentText(sheet, *makeItem("Belt", nullptr), true, "ST=(;HP+1;\"base+1", 0);
    EXPECT_EQ(recorder.texts(),
              (std::vector<std::string>{"Can't define variable ST", "Missing\" in adjustment"}));
    EXPECT_EQ(symbol("HP")->bonus, 1.0);
}

TEST_F(AdjustmentsTest, OptionsTakePartUnlessSwitchedOff) {
    // In the item's own text v stands for varName, here ST, and c for the total cost, so this adds
    // 5 to ST.
    auto item = makeItem("Sword", "v+c");
    item->varName = "ST";
    item->totalCost = 5;
    item->valueVariable = symbol("HP");
    addOption(*item, kOptionAdj, "v+x", "3");           // "v" is the value variable
    addOption(*item, kOptionAdj, "base+100", "?+0;1");  // switched off
    addOption(*item, kOptionAdjDistLevel, "ST+x", "2"); // distributed kinds adjust too
    addOption(*item, kOptionAdd, "base+100", "1");      // not an adjustment
    auto before = snapshot(*sheet.symbols);
    pick(*item);
    // 5 from the item's own text plus 2 from the distributed option.
    EXPECT_EQ(symbol("ST")->bonus, 7.0);
    EXPECT_EQ(symbol("HP")->bonus, 3.0);
    EXPECT_EQ(symbol("base")->bonus, 0.0);
    remove(*item);
    EXPECT_EQ(snapshot(*sheet.symbols), before);
}

TEST_F(AdjustmentsTest, OneShotValueIsComputedOnce) {
    auto item = makeItem("Charm", nullptr);
    // The expression after ?@ is worked out at the first pick, 10*2 = 20, and the result replaces
    // the text in the option.
    OptionRecord& option = addOption(*item, kOptionAdj, "HP+x", "?@base*2");
    pick(*item);
    EXPECT_EQ(option.value, "20");
    EXPECT_EQ(symbol("HP")->bonus, 20.0);
    // If the value were computed again on removal, it would now be 2 and leave 18 of the bonus
    // behind.
    setFormula("base", "1");
    remove(*item);
    EXPECT_EQ(symbol("HP")->bonus, 0.0);
}

TEST_F(AdjustmentsTest, NoAdjustmentFlagAndSublists) {
    auto blocked = makeItem("Blocked", "HP+1");
    blocked->flags2 |= kItem2NoAdj;
    pick(*blocked);
    EXPECT_EQ(symbol("HP")->bonus, 0.0);

    auto pack = makeItem("Pack", "HP+1");
    pack->kind = kItemKindSublist;
    pack->firstChild = makeItem("Rope", "HP+x", 2);
    pack->firstChild->parent = pack.get();
    pack->firstChild->next = makeItem("Lamp", "HP+10");
    pack->firstChild->next->parent = pack.get();
    pack->firstChild->next->flags2 |= kItem2NoAdj;
    pick(*pack);
    // 1 from the pack itself and 2 from the rope, whose x is 2; the flagged lamp adds nothing.
    EXPECT_EQ(symbol("HP")->bonus, 3.0);
    remove(*pack);
    EXPECT_EQ(symbol("HP")->bonus, 0.0);

    auto box = makeItem("Box", nullptr); // adjusts nothing itself, its children do
    box->kind = kItemKindSublist;
    box->firstChild = makeItem("Torch", "HP+4");
    box->firstChild->parent = box.get();
    pick(*box);
    EXPECT_EQ(symbol("HP")->bonus, 4.0);
    remove(*box);
    EXPECT_EQ(symbol("HP")->bonus, 0.0);

    pack->flags2 |= kItem2NoAdj; // a flagged parent stops its children too
    // The child is applied on its own here, so its parent link is what leads to the flag.
    applyItemAdjustments(*pack->firstChild, true, ExprValue(2), 0, false);
    EXPECT_EQ(symbol("HP")->bonus, 0.0);
}

// Follows the chain from its head, so the result can be compared with the values in the order they
// were added.
std::vector<std::string> optionValues(const ItemRecord& item) {
    std::vector<std::string> values;
    for (const OptionRecord* option = item.extras().options.get(); option;
         option = option->next.get())
        values.push_back(textOrEmpty(option->value));
    return values;
}

TEST_F(AdjustmentsTest, DistributedValuesFollowTheTotal) {
    struct Case {
        std::vector<const char*> values;
        // Index of the option that must not change, or -1 when all of them take part.
        int keep;
        // The old and new totals cover just the options that are to change: with the first of 4,
        // 2, 2 kept, the others go from 4 to 6.
        int32_t from;
        int32_t to;
        std::vector<std::string> expected;
    };
    // Values are scaled by to / from and rounded so that they still add up: 3 and 7 become 4.5 and
    // 10.5, stored as 5 and 10 for a total of 15. Options that are all 0 have no proportions and
    // get equal shares, with the remainder going to the first: 10 over three gives 4, 3, 3.
    const Case cases[] = {
        {{"3", "7"}, -1, 10, 15, {"5", "10"}},
        {{"0", "0", "0"}, -1, 0, 9, {"3", "3", "3"}},
        {{"0", "0", "0"}, -1, 9, 10, {"4", "3", "3"}},
        {{"3", "7"}, -1, 10, -15, {"-5", "-10"}},
        {{"-3", "-7"}, -1, -10, 20, {"6", "14"}},
        {{"4", "2", "2"}, 0, 4, 6, {"4", "3", "3"}}, // the edited option stays
        {{"1", "2"}, -1, 3, 0, {"0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        auto item = makeItem("Skill", nullptr);
        for (const char* value : c.values)
            addOption(*item, kOptionAdjDistLevel, "ST+x", value);
        addOption(*item, kOptionAdjDistCost, "ST+x", "9"); // another kind
        distAdj(*item, kOptionAdjDistLevel, c.keep, c.from, c.to);
        auto expected = c.expected;
        // The option of the other kind comes last and has to keep its 9.
        expected.push_back("9");
        EXPECT_EQ(optionValues(*item), expected);
    }

    MessageRecorder recorder;
    auto crowded = makeItem("Crowded", nullptr);
    // 21 options are more than distAdj accepts. It reports this and changes none, though going
    // from 21 to 42 would simply have doubled them.
    for (int i = 0; i < 21; ++i)
        addOption(*crowded, kOptionAdjDistLevel, "ST+x", "1");
    distAdj(*crowded, kOptionAdjDistLevel, -1, 21, 42);
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>{"distAdj: error -- too many distributed adjustments"});
    EXPECT_EQ(optionValues(*crowded), std::vector<std::string>(21, "1"));
}

TEST_F(AdjustmentsTest, TypedDistributedValueIsClamped) {
    auto single = makeItem("Single", nullptr);
    addOption(*single, kOptionAdjDistLevel, "ST+x", "0");
    auto pair = makeItem("Pair", nullptr);
    addOption(*pair, kOptionAdjDistLevel, "ST+x", "0");
    addOption(*pair, kOptionAdjDistLevel, "ST+x", "0");
    struct Case {
        const ItemRecord* item;
        int32_t total;
        const char* typed;
        const char* expected;
    };
    // A lone option has to carry the whole total, so 4 becomes 10. One of several may take a part
    // between 0 and the total: 12 is cut to 10, and 3 against a total of -10 becomes 0. The wrong
    // sign gives 0 in both cases.
    const Case cases[] = {
        {single.get(), 10, "4", "10"},   {single.get(), 10, "-4", "0"},
        {pair.get(), 10, "4", "4"},      {pair.get(), 10, "12", "10"},
        {pair.get(), -10, "-12", "-10"}, {pair.get(), -10, "-4", "-4"},
        {pair.get(), -10, "3", "0"},
    };
    for (const Case& c : cases) {
        std::string value = c.typed;
        clampDistributedValue(kOptionAdjDistLevel, c.total, *c.item, value);
        EXPECT_EQ(value, c.expected) << c.typed << " of " << c.total;
    }
}

TEST_F(AdjustmentsTest, CostOptionsFollowTheCostAndStayRemovable) {
    auto item = makeItem("Spell", nullptr);
    item->totalCost = 10;
    // Uses its own share and the whole cost: 4 + 10 = 14.
    addOption(*item, kOptionAdjDistCost, "HP+x+c", "4");
    addOption(*item, kOptionAdjDistCost, "ST+x", "6");
    auto before = snapshot(*sheet.symbols);
    pick(*item);
    EXPECT_EQ(symbol("HP")->bonus, 14.0);

    // The options are applied again with the cost they will be removed with.
    item->totalCost = 20;
    // The item already holds the new cost, so the old one is passed in. The shares double from 4
    // and 6 to 8 and 12, and HP gets 8 + 20 = 28.
    redistributeCostOptions(*item, 10, true);
    EXPECT_EQ(optionValues(*item), (std::vector<std::string>{"8", "12"}));
    EXPECT_EQ(symbol("HP")->bonus, 28.0);
    EXPECT_EQ(symbol("ST")->bonus, 12.0);
    remove(*item);
    EXPECT_EQ(snapshot(*sheet.symbols), before);

    redistributeCostOptions(*item, 20, true); // unchanged cost: nothing to do
    EXPECT_EQ(optionValues(*item), (std::vector<std::string>{"8", "12"}));
}

} // namespace
