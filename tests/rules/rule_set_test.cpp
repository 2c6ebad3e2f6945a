/*
 * Checks which items a sheet's rules let through. Rules added to the game system are gathered by
 * buildSheetRuleSet() according to their state and category, and the result is passed to the item
 * walk, the category tallies and the list of category names. A null rule set is a valid value
 * there and allows every item. States can come from the rule itself, from a default for the
 * sheet's rule set or from the settings.
 */
#include "rules/rule_set.h"

#include "rules/category_tally.h"
#include "tests/rules/selection_rule_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RuleSetTest : public SelectionRuleTest {
  protected:
    // Which items of the category the rule set offers, in walk order.
    std::vector<std::string> offered(const RuleSet* rules) {
        std::vector<std::string> names;
        collect(skills().firstItem.get(), rules, names);
        return names;
    }

  private:
    void collect(ItemRecord* first, const RuleSet* rules, std::vector<std::string>& names) {
        const ItemRecord* previous = nullptr;
        // The item before is the neighbor in the list, even if it was refused or is a sublist.
        // Each sublist starts anew with none.
        for (ItemRecord* at = first; at; previous = at, at = at->next.get()) {
            if (at->isSublist())
                collect(at->firstChild.get(), rules, names);
            else if (rulesAllowItem(rules, *at, previous))
                names.push_back(*at->name);
        }
    }
};

TEST_F(RuleSetTest, ARuleSetHoldsTheActiveRulesOfTheGameSystemAndTheCategory) {
    addRule("Suppress Item", "Bow", {}, "NoBows").setCurrentState("", true);
    addRule("Suppress Category", "Spell", "Skills", "NoSpells").setCurrentState("", true);
    addRule("Suppress Item", "Healing", "Skills", "Off");
    // Of the four rules only the first two count for Skills: "Off" is not active and this one
    // belongs to another category. The category name is matched without regard to case.
    addRule("Suppress Item", "Sword", "Spells", "Elsewhere").setCurrentState("", true);

    std::unique_ptr<RuleSet> rules = buildSheetRuleSet(sheet.sheet, "skills");
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->rules.size(), 2u);
    EXPECT_EQ(offered(rules.get()), (std::vector<std::string>{"Sword", "sword", "Healing"}));
    // Without the category only the rules without category apply.
    rules = buildSheetRuleSet(sheet.sheet, "");
    // Fireball and Curse are back because NoSpells belongs to Skills. Bow stays out, as its rule
    // has no category.
    EXPECT_EQ(offered(rules.get()),
              (std::vector<std::string>{"Sword", "sword", "Fireball", "Curse", "Healing"}));
}

TEST_F(RuleSetTest, NoRuleSetOffersEveryItem) {
    addRule("Suppress Item", "Bow", {}, "Off");
    // With no active rule the result is null and not an empty set.
    EXPECT_EQ(buildSheetRuleSet(sheet.sheet, "Skills"), nullptr); // no active rule
    sheet.sheet.gameSystem = nullptr;
    EXPECT_EQ(buildSheetRuleSet(sheet.sheet, "Skills"), nullptr);
    EXPECT_EQ(offered(nullptr).size(), 6u);
}

TEST_F(RuleSetTest, TheSheetsRuleSetChoosesTheStates) {
    SelectionRule& rule = addRule("Suppress Item", "Bow", {}, "NoBows");
    // Three ways to a state follow: "Harsh" is on by this default, "Stored" by the setting below,
    // and "Mild" has neither and stays off.
    rule.setDefaultState("Harsh", true);
    {
        SettingsBatch settings;
        writeSetting(settings, "Rules\\Emberfall\\~Stored", "NoBows", "1");
    }
    sheet.sheet.ruleSet = "Harsh";
    EXPECT_NE(buildSheetRuleSet(sheet.sheet, "Skills"), nullptr); // by its default
    sheet.sheet.ruleSet = "Stored";
    EXPECT_NE(buildSheetRuleSet(sheet.sheet, "Skills"), nullptr); // by the settings
    sheet.sheet.ruleSet = "Mild";
    EXPECT_EQ(buildSheetRuleSet(sheet.sheet, "Skills"), nullptr);
}

TEST_F(RuleSetTest, TalliesAndCategoryNamesCountOnlyWhatTheRulesAllow) {
    // The value lists two items. Refusing Bow takes one from Combat and the only one from Ranged,
    // and refusing Curse takes one from Spell.
    addRule("Suppress Item", "Bow;Curse", {}, "Few").setCurrentState("", true);
    std::unique_ptr<RuleSet> rules = buildSheetRuleSet(sheet.sheet, "Skills");
    ItemRecord* first = skills().firstItem.get();

    CategoryTallies all, allowed;
    tallyListCategories(first, all, nullptr, 0, 0);
    tallyListCategories(first, allowed, nullptr, 0, 0, rules.get());
    auto count = [](const CategoryTallies& tallies, const char* name) {
        for (const CategoryTally& tally : tallies.inFirstSeenOrder())
            if (tally.name == name)
                return tally.count;
        return 0;
    };
    EXPECT_EQ(count(all, "Combat"), 3);
    EXPECT_EQ(count(allowed, "Combat"), 2);
    EXPECT_EQ(count(all, "Spell"), 2);
    EXPECT_EQ(count(allowed, "Spell"), 1);
    EXPECT_EQ(count(allowed, "Ranged"), 0);

    // Names already in the list stay and keep their spelling, so "COMBAT" keeps "Combat" from
    // being added.
    std::vector<std::string> names{"aura", "COMBAT"};
    addCategoryNamesSorted(first, names, rules.get());
    EXPECT_EQ(names, (std::vector<std::string>{"aura", "COMBAT", "Craft", "Spell"}));
    names.clear();
    addCategoryNamesSorted(first, names, nullptr);
    EXPECT_EQ(names, (std::vector<std::string>{"Combat", "Craft", "Ranged", "Spell"}));
}

TEST_F(RuleSetTest, DuplicatesOnlySeesTheItemBeforeInTheTallyWalk) {
    SelectionRule& rule = addRule("Suppress Category", "Combat", {}, "NoDoubles");
    // Without this the rule would refuse all three Combat items. With it the outcome depends on
    // the item before, which the tally has to pass along.
    rule.setDuplicatesOnly(true);
    rule.setCurrentState("", true);
    std::unique_ptr<RuleSet> rules = buildSheetRuleSet(sheet.sheet, "Skills");
    CategoryTallies allowed;
    tallyListCategories(skills().firstItem.get(), allowed, nullptr, 0, 0, rules.get());
    EXPECT_EQ(allowed.inFirstSeenOrder().front().name, "Combat");
    EXPECT_EQ(allowed.inFirstSeenOrder().front().count, 1); // Bow; both swords refused
}

} // namespace
