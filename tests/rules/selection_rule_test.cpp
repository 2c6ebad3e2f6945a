/*
 * Checks which master items a selection rule lets through and how a rule keeps its on and off
 * states. The tests make rules with addRule and put them to a record with allows, which also hands
 * over the record before it in the chain. Tables of KindCase rows cover the kinds, plain and
 * negated; the other tests cover sublists, duplicates, states per rule set, the modified mark,
 * lists that tick other rules and the choice of a kind by its name.
 */
#include "rules/selection_rule.h"

#include "core/text_compare.h"
#include "tests/rules/selection_rule_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row: a rule's type and value, the record to test and the expected answer. item must be the
// exact name the record was added under, as Sword and sword are two records.
struct KindCase {
    const char* type;
    const char* value;
    const char* item;
    bool allowed;
};

TEST_F(SelectionRuleTest, EachKindTestsItsValue) {
    // Gear holds Rope but no Lantern, so a Requirement rule with the value Gear passes Bow and
    // refuses Healing. Nowhere names no list of the sheet, so there even Rope is not found.
    record("Bow").requirement = "Rope";
    record("Healing").requirement = "Lantern";
    // An element with a leading ! refuses what does not match it: !Combat refuses Healing, which
    // is Craft. In !CORE;CORE the first element already passes Sword, whose data sheet is CORE, so
    // the second has no say.
    const KindCase cases[] = {
        {"Suppress Category", "Ranged", "Bow", false},
        {"Suppress Category", "Ranged", "Sword", true},
        {"Suppress Category", "Spell;Craft", "Healing", false},
        {"Suppress Category", "Spell;Craft", "Curse", false},
        {"Suppress Category", "!Combat", "Healing", false},
        {"Suppress Category", "!Combat", "Sword", true},
        {"Suppress Item", "bow", "Bow", false},
        {"Suppress Item", "bow", "Sword", true},
        {"Suppress Item", "Blade", "Sword", false}, // the source name
        {"Suppress Item", "!Bow", "Bow", true},
        {"Suppress Item", "!Bow", "Healing", false},
        {"Suppress Item Prefix", "fire", "Fireball", false},
        {"Suppress Item Prefix", "fire", "Healing", true},
        {"Suppress Item Prefix", "Fireballs", "Fireball", true},
        {"Suppress Item Prefix", "x;", "Healing", false}, // the empty element begins every name
        {"Suppress Item Prefix", "!He", "Healing", true},
        {"Suppress Item Prefix", "!He", "Bow", false},
        {"Suppress Datasheet ID", "EXTR", "Bow", false},
        {"Suppress Datasheet ID", "EXTR", "Sword", true},
        {"Suppress Datasheet ID", "COREXYZ", "Sword", false}, // four characters count
        {"Suppress Datasheet ID", "CO", "Sword", true},
        {"Suppress Datasheet ID", "!CORE;CORE", "Sword", true}, // decided by the first
        {"Suppress Datasheet ID", "!CORE;CORE", "Bow", false},
        {"Suppress Datasheet ID", "!CORE", "Healing", false},
        {"Suppress Sublist", "deep", "Curse", false},
        {"Suppress Sublist", "Magic", "Curse", false}, // any sublist above
        {"Suppress Sublist", "Deep", "Fireball", true},
        {"Suppress Sublist", "!Deep", "Curse", true}, // "!" is part of the name here
        {"Suppress Sublist", "Magic", "Sword", true},
        {"Expression", "Strength > 10", "Sword", true},
        {"Expression", "Strength > 20", "Sword", false},
        {"Expression", "\"0\"", "Sword", true}, // a string that is not empty
        {"Expression", "\"\"", "Sword", false},
        {"Expression", "0.5", "Sword", false}, // integer value 0
        {"Expression", "(((", "Sword", true},  // cannot be evaluated
        {"Expresion", "0", "Sword", false},    // an unknown kind is an expression
        {"Requirement", "Gear", "Bow", true},
        {"Requirement", "Gear", "Healing", false},
        {"Requirement", "Nowhere", "Bow", false},
        {"Rules List", ":Rule", "Sword", true},
    };
    for (const KindCase& c : cases) {
        SelectionRule& rule = addRule(c.type, c.value);
        EXPECT_EQ(allows(rule, c.item), c.allowed) << c.type << " " << c.value << " " << c.item;
    }
}

TEST_F(SelectionRuleTest, TheNotFlagInvertsEveryKindButRequirementsAndRulesLists) {
    // Bow's requirement is now unmet, so the plain answer is false; if the flag acted on
    // requirements, the row below would give true.
    record("Bow").requirement = "Lantern";
    const KindCase cases[] = {
        {"Suppress Category", "Ranged", "Bow", true},
        {"Suppress Category", "Ranged", "Sword", false}, // only the listed categories
        {"Suppress Item", "Bow", "Healing", false},
        {"Expression", "0", "Sword", true},
        {"Requirement", "Gear", "Bow", false},
        {"Rules List", "", "Bow", true},
    };
    for (const KindCase& c : cases) {
        SelectionRule& rule = addRule(c.type, c.value);
        rule.setNegated(true);
        EXPECT_EQ(allows(rule, c.item), c.allowed) << c.type << " " << c.value << " " << c.item;
    }
}

TEST_F(SelectionRuleTest, SublistsAreNeverRefused) {
    for (bool negated : {false, true}) {
        // Without the flag this rule matches the name Magic and would refuse a plain item, so the
        // pass comes from the record being a sublist. The same goes for Deep and an expression of
        // 0.
        SelectionRule& rule = addRule("Suppress Item", "Magic");
        rule.setNegated(negated);
        EXPECT_TRUE(allows(rule, "Magic"));
        EXPECT_TRUE(allows(addRule("Expression", "0"), "Deep"));
    }
}

TEST_F(SelectionRuleTest, DuplicatesOnlyAppliesToItemsNamedLikeANeighbour) {
    // Sword, sword, Bow and Fireball all fall under these categories, so until the flag is set
    // below, a pass means that the rule did not apply.
    SelectionRule& rule = addRule("Suppress Category", "Combat;Spell");
    rule.setDuplicatesOnly(true);
    EXPECT_FALSE(allows(rule, "Sword")); // the next one is "sword"
    EXPECT_FALSE(allows(rule, "sword")); // the previous one is "Sword"
    EXPECT_TRUE(allows(rule, "Bow"));
    // A neighbouring sublist of the same name does not count.
    record("Fireball").name = "Deep";
    // The lookup still works after the renaming, as its key is the name the record was added
    // under. The next record in the chain is the sublist Deep.
    EXPECT_TRUE(allows(rule, "Fireball"));
    rule.setNegated(true);
    EXPECT_TRUE(allows(rule, "Bow")); // not applying is not inverted
}

TEST_F(SelectionRuleTest, StatesPerRuleSet) {
    SelectionRule& rule = addRule("Suppress Item", "Bow", "Skills", "NoBows");
    // A rule set adds a level marked ~ between game system and category; without a category the
    // path ends at that level.
    EXPECT_EQ(rule.stateSection(""), "Rules\\Emberfall\\Skills");
    EXPECT_EQ(rule.stateSection("Low"), "Rules\\Emberfall\\~Low\\Skills");
    EXPECT_EQ(addRule("Expression", "1").stateSection("Low"), "Rules\\Emberfall\\~Low");

    // The default under the empty name serves sets that have none of their own, such as Unknown.
    // Set names are compared without case, so grim finds Grim.
    rule.setDefaultState("", true);
    rule.setDefaultState("Grim", false);
    EXPECT_TRUE(rule.defaultState("Unknown"));
    EXPECT_FALSE(rule.defaultState("grim"));
    {
        SettingsBatch settings;
        writeSetting(settings, "Rules\\Emberfall\\~Low\\Skills", "NoBows", "0");
        EXPECT_FALSE(rule.readStoredState(settings, "Low"));
        EXPECT_TRUE(rule.readStoredState(settings, "Unstored"));
        EXPECT_FALSE(rule.currentState(settings, "Low"));
        // Once read, a state comes from the cache, not the settings.
        writeSetting(settings, "Rules\\Emberfall\\~Low\\Skills", "NoBows", "1");
        EXPECT_FALSE(rule.currentState(settings, "Low"));
        rule.setCurrentState("Low", true);
        EXPECT_TRUE(rule.currentState(settings, "Low"));
        EXPECT_TRUE(rule.storeState(settings, "Low"));
        EXPECT_EQ(readSetting(settings, "Rules\\Emberfall\\~Low\\Skills", "NoBows", "", 8), "1");
        // Without a rule set the plain state is the rule's own.
        EXPECT_FALSE(rule.currentState(settings, ""));
        // The state just read was false although the default under the empty name is true, so that
        // default does not reach the plain state.
        rule.setCurrentState("", true);
        EXPECT_TRUE(rule.storeState(settings, ""));
        EXPECT_EQ(readSetting(settings, "Rules\\Emberfall\\Skills", "NoBows", "", 8), "1");
    }
}

TEST_F(SelectionRuleTest, SettersMarkTheRuleModifiedOnlyOnChange) {
    SelectionRule& rule = addRule("Suppress Item", "Bow");
    // Both calls repeat what the rule already has: Bow from addRule and a plain default of false.
    rule.setValue("Bow");
    rule.setDefaultState("", false);
    EXPECT_FALSE(rule.isModified());
    rule.setDescription("Other");
    EXPECT_TRUE(rule.isModified());
    rule.setModified(false);
    rule.setDefaultState("Low", false); // a new rule-set default is a change
    EXPECT_TRUE(rule.isModified());
}

// Keeps the text of each node whose tick it is told to update, in call order.
class RecordingTree : public RuleTreeView {
  public:
    void updateTick(RuleTreeNode& node) override { updated.push_back(node.getText()); }
    std::vector<std::string> updated;
};

TEST_F(SelectionRuleTest, TickingARulesListTicksItsRulesWhileAttached) {
    SelectionRule& bows = addRule("Suppress Item", "Bow", "Skills", "NoBows");
    SelectionRule& spells = addRule("Suppress Category", "Spell", {}, "NoSpells");
    SelectionRule& inner = addRule("Rules List", "Skills:NoBows", {}, "Inner");
    // Semicolons part the elements. A category and a colon pick the map to search; without them it
    // is the game system's own. Skills:Missing names no rule and is passed over.
    SelectionRule& list =
        addRule("Rules List", "Skills:NoBows;!NoSpells;Inner;Skills:Missing", {}, "All");
    // Of these rules only spells gets a tree item, so it is the only one the tree hears of.
    spells.treeItem = &spells;

    list.setTicked(true);
    EXPECT_FALSE(bows.isTicked()); // not attached: only its own tick
    RecordingTree tree;
    list.attachTree(&tree);
    // The list is ticked already, yet the call still passes the tick on to its rules.
    list.setTicked(true);
    EXPECT_TRUE(list.isTicked());
    EXPECT_TRUE(bows.isTicked());
    EXPECT_FALSE(spells.isTicked()); // negated element
    EXPECT_FALSE(inner.isTicked());  // lists in lists are left alone
    EXPECT_EQ(tree.updated, std::vector<std::string>{"NoSpells rule"}); // the one shown
    // Unticking reverses both: NoBows goes off and the negated NoSpells goes on.
    list.setTicked(false);
    EXPECT_FALSE(bows.isTicked());
    EXPECT_TRUE(spells.isTicked());
    list.detachTree();
    list.setTicked(true);
    EXPECT_FALSE(bows.isTicked());
}

TEST_F(SelectionRuleTest, KindsAreChosenByTypeNameWithoutCase) {
    // A string_view need not end in a null character, so each name is copied to a string, which
    // lasts until the whole statement is done.
    for (std::string_view type : selectionRuleTypeNames())
        EXPECT_EQ(addRule(std::string(type).c_str(), "1").typeName(), type);
    EXPECT_EQ(addRule("suppress item", "1").typeName(), "Suppress Item");
    EXPECT_EQ(addRule("", "1").typeName(), "Expression");
    EXPECT_EQ(addRule("Supress Item", "1").typeName(), "Expression");
}

} // namespace
