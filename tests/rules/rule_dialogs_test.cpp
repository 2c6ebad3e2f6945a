// What the Selection Rules dialog and its rule editors accept and write.
#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "rules/rule_editing.h"
#include "rules/rule_file.h"
#include "rules/rule_set_choice.h"
#include "rules/rule_state_map.h"
#include "rules/rule_tree_states.h"
#include "rules/selection_rule.h"
#include "sheet/game_systems.h"
#include "tests/rules/rule_files_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

// The known list keeps its own order, while the entries offered are sorted without regard to case
// and led by "(None)". A current name that is known in another case adds nothing: "GRIM" selects
// index 1, where the known spelling "grim" stands. An unknown current name joins both lists, at
// the end of the known one.
TEST(RuleSetChoiceTest, NoneStaysFirstAndTheSheetsRuleSetIsOffered) {
    struct Case {
        Entries known;
        const char* current;
        Entries entries;
        std::size_t selected;
        Entries knownAfter;
    };
    const Case cases[] = {
        {{"Low", "grim"}, "", {"(None)", "grim", "Low"}, 0, {"Low", "grim"}},
        {{"Low", "grim"}, "GRIM", {"(None)", "grim", "Low"}, 1, {"Low", "grim"}},
        // A name that sorts before "(None)" does not take its place.
        {{"Low"}, "!Old", {"(None)", "!Old", "Low"}, 1, {"Low", "!Old"}},
        {{}, "Solo", {"(None)", "Solo"}, 1, {"Solo"}},
    };
    for (const Case& c : cases) {
        const RuleSetChoice choice(c.known, c.current);
        EXPECT_EQ(choice.entries(), c.entries) << c.current;
        EXPECT_EQ(choice.selected(), c.selected) << c.current;
        EXPECT_EQ(choice.known(), c.knownAfter) << c.current;
        // Index 0 stands for having no rule set, so current() gives empty text there and not
        // "(None)".
        EXPECT_EQ(choice.current(), c.selected ? c.entries[c.selected] : "") << c.current;
    }
}

// Names are compared without regard to case, so "low" collides with the known "Low". "(None)" is
// refused as illegal and not as a duplicate, although it is already among the entries.
TEST(RuleSetChoiceTest, NewNamesAreCheckedAddedAndSelected) {
    RuleSetChoice choice({"Low"}, "");
    using Check = RuleSetChoice::NameCheck;
    const std::pair<const char*, Check> names[] = {
        {"~Low", Check::Illegal},  {"(x", Check::Illegal},     {"a\\b", Check::Illegal},
        {"a=b", Check::Illegal},   {"a;b", Check::Illegal},    {"", Check::Illegal},
        {"low", Check::Duplicate}, {"(None)", Check::Illegal}, {"Grim", Check::Accepted},
    };
    for (const auto& [name, expected] : names)
        EXPECT_EQ(choice.checkNewName(name), expected) << name;

    // Accepting "Grim" above did not add it. That is the work of add(), which sorts the name into
    // the entries, appends it to the known names and selects it.
    choice.add("Grim");
    EXPECT_EQ(choice.entries(), (Entries{"(None)", "Grim", "Low"}));
    EXPECT_EQ(choice.current(), "Grim");
    EXPECT_EQ(choice.known(), (Entries{"Low", "Grim"}));
}

TEST(RuleSetChoiceTest, RefusedNamesAreToldWhy) {
    // The recorder has to exist before the checks run, as it collects the messages they show.
    MessageRecorder recorder;
    const RuleSetChoice choice({"Low"}, "");
    EXPECT_FALSE(checkNewRuleSetName(choice, "a;b"));
    EXPECT_FALSE(checkNewRuleSetName(choice, "LOW"));
    // Passes the dialog's own test, but would reach another settings key.
    EXPECT_FALSE(checkNewRuleSetName(choice, "A]b"));
    EXPECT_TRUE(checkNewRuleSetName(choice, "High Fantasy"));
    // Four checks leave three messages because the accepted name shows none. The indexes below
    // follow the order of the refusals.
    ASSERT_EQ(recorder.messages().size(), 3u);
    EXPECT_EQ(recorder.messages()[0].caption, "Illegal Rule Set Name");
    EXPECT_EQ(recorder.texts()[1], "The rule set name LOW is already defined.");
    EXPECT_EQ(recorder.messages()[2].caption, "Invalid Name");
}

TEST(RuleSetChoiceTest, DeletingARuleSetSwitchesToNone) {
    RuleSetChoice choice({"Low", "Grim"}, "Low");
    // Index 0 is "(None)", which is no rule set and cannot be removed.
    EXPECT_FALSE(choice.remove(0));
    // The entries are "(None)", "Grim" and "Low", so the selected index is 2 here. Removing it
    // drops the name from the known list as well and moves the selection back to 0.
    ASSERT_TRUE(choice.remove(choice.selected()));
    EXPECT_EQ(choice.entries(), (Entries{"(None)", "Grim"}));
    EXPECT_EQ(choice.known(), (Entries{"Grim"}));
    EXPECT_EQ(choice.selected(), 0u);
    EXPECT_EQ(choice.current(), "");
}

// Works on a game system with the category "Skills". Edits go through applyRuleFields() and are
// checked in two places: in the rule maps of gameSystem, and in a fresh game system read from the
// file, which shows what was really written.
class RuleEditingTest : public RuleFilesTest {
  protected:
    void SetUp() override {
        // The base class goes first: it installs the memory backend and sets the source folder
        // that pathOf() builds on.
        RuleFilesTest::SetUp();
        gameSystem.categories.emplace_back().name = "Skills";
    }

    // A rule written to emberfall.rules and filed in its map, as the
    // Selection Rules dialog files a new rule once it is edited.
    SelectionRule& addRule(const std::string& category, const std::string& name) {
        std::unique_ptr<SelectionRule> made =
            createNewRule(gameSystem, "Expression", category, "emberfall.rules");
        // The reference is taken before the pointer is moved away. The rule itself stays where it
        // is, so the reference holds for as long as the map owns the rule.
        SelectionRule& rule = *made;
        // The fields come before the insertion because the map finds a rule by its name, which is
        // set here.
        EXPECT_TRUE(applyRuleFields(gameSystem, rule, "", fields(name)));
        findCategoryRuleMap(gameSystem, category).insert(std::move(made));
        // A rule still marked as new is treated differently by applyRuleFields(): making it active
        // by default would also tick it. Clearing both marks gives the tests an older, unchanged
        // rule.
        rule.setNew(false);
        rule.setModified(false);
        return rule;
    }

    // Derives the description from the name, so "NoBows" gets "NoBows rule". Name, value and
    // description are all filled, since an empty one would be refused, and the three flags are
    // off.
    static RuleFields fields(const std::string& name) {
        return {name, "1", name + " rule", false, false, false};
    }

    SelectionRule* filed(GameSystemRecord& in, const std::string& category,
                         const std::string& name) {
        return filedRule(in, category, name);
    }

    // The rules of the file, read into a fresh game system.
    GameSystemRecord readBack() {
        GameSystemRecord fresh;
        // The name matches the GameSystem entry that the rules were written under.
        fresh.name = "Emberfall";
        readSelectionRuleFile(fresh, pathOf("emberfall.rules"), "");
        return fresh;
    }
};

TEST_F(RuleEditingTest, ANewRuleIsMadeInItsFileAndCategory) {
    std::unique_ptr<SelectionRule> rule =
        createNewRule(gameSystem, "Suppress Item", "Skills", defaultRuleFileName(gameSystem));
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->typeName(), kSuppressItemRuleType);
    // The settings section is built from the game system and the category, while the location text
    // below pairs the file with the category.
    EXPECT_EQ(rule->settingsSection(), "Rules\\Emberfall\\Skills");
    EXPECT_TRUE(rule->isNew());
    EXPECT_EQ(ruleLocationText(*rule), "Emberfall.rules:Skills");
    // The file names its game system as soon as the rule is made, before any field of the rule has
    // been applied.
    EXPECT_EQ(backend.readProfile(pathOf("Emberfall.rules"), "Configuration", "GameSystem", ""),
              "Emberfall");
    rule = createNewRule(gameSystem, "Expression", "", "x.rules");
    EXPECT_EQ(ruleLocationText(*rule), "x.rules:(None)");
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(RuleEditingTest, NewRulesRefuseMissingForeignAndHostileFiles) {
    // This file belongs to another game system, so a rule of Emberfall may not be put into it.
    backend.writeProfile(pathOf("other.rules"), "Configuration", "GameSystem", "Sworn");
    for (const char* file : {"", "other.rules", "..\\up.rules", "a]b.rules", "plain.txt"})
        EXPECT_EQ(createNewRule(gameSystem, "Expression", "", file), nullptr) << file;
    // Each refused file shows one message, in the order of the list above: index 0 is the empty
    // name, index 1 the file of the other game system.
    ASSERT_EQ(recorder.messages().size(), 5u);
    EXPECT_EQ(recorder.texts()[0], "You must specify a file name for the new rule.");
    EXPECT_EQ(recorder.messages()[1].caption, "Incompatible Game System");
}

TEST_F(RuleEditingTest, FieldsAreStoredAndWrittenOnlyWhenChanged) {
    SelectionRule& rule = addRule("Skills", "NoBows");
    // The count is taken after addRule(), which writes too. Applying the rule's own fields back to
    // it must leave the count as it is.
    const int writes = backend.writes;
    EXPECT_TRUE(applyRuleFields(gameSystem, rule, "", ruleFieldsOf(rule, "")));
    EXPECT_EQ(backend.writes, writes);

    // The fields are taken and applied for the rule set "Grim", so activeByDefault becomes the
    // default of "Grim" alone. The default without a rule set stays false.
    RuleFields changed = ruleFieldsOf(rule, "Grim");
    changed.value = "0";
    changed.negated = true;
    changed.activeByDefault = true;
    EXPECT_TRUE(applyRuleFields(gameSystem, rule, "Grim", changed));
    EXPECT_TRUE(rule.defaultState("Grim"));
    EXPECT_FALSE(rule.defaultState(""));
    EXPECT_FALSE(rule.isTicked()); // an older rule changes only its default
    // Reading the file again shows that the changes were written and not only kept in the rule.
    GameSystemRecord fresh = readBack();
    SelectionRule* again = filed(fresh, "Skills", "NoBows");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->value(), "0");
    EXPECT_TRUE(again->negated());
    EXPECT_TRUE(again->defaultState("Grim"));
}

TEST_F(RuleEditingTest, ANewRuleActiveByDefaultIsTicked) {
    // The rule keeps its new mark here, unlike those from addRule(), and that is why the default
    // below also ticks it.
    std::unique_ptr<SelectionRule> rule = createNewRule(gameSystem, "Expression", "", "e.rules");
    RuleFields entered = fields("Strong");
    entered.activeByDefault = true;
    EXPECT_TRUE(applyRuleFields(gameSystem, *rule, "", entered));
    EXPECT_TRUE(rule->isTicked());
    // With no rule set named, the flag goes into the rule's general default.
    EXPECT_TRUE(rule->defaultValue());
}

TEST_F(RuleEditingTest, ARenamedRuleIsRefiledAndItsOldSectionRemoved) {
    SelectionRule& rule = addRule("Skills", "NoBows");
    // This rule has no part in the renaming. It must still be in the file after the old section
    // has been removed.
    addRule("", "Strong");
    EXPECT_TRUE(applyRuleFields(gameSystem, rule, "", fields("NoArrows")));
    // The same object is filed under the new name, so references held by callers stay good.
    EXPECT_EQ(filed(gameSystem, "Skills", "NoArrows"), &rule);
    EXPECT_EQ(filed(gameSystem, "Skills", "NoBows"), nullptr);

    GameSystemRecord fresh = readBack();
    EXPECT_NE(filed(fresh, "Skills", "NoArrows"), nullptr);
    EXPECT_EQ(filed(fresh, "Skills", "NoBows"), nullptr);
    EXPECT_NE(filed(fresh, "", "Strong"), nullptr);
    EXPECT_TRUE(recorder.messages().empty());

    // Only the case changes: the one section stays.
    EXPECT_TRUE(applyRuleFields(gameSystem, rule, "", fields("noarrows")));
    // Section names of an ini file are matched without regard to case. Removing the old name after
    // this change would therefore remove the section just written.
    fresh = readBack();
    EXPECT_NE(filed(fresh, "Skills", "NoArrows"), nullptr);
}

TEST_F(RuleEditingTest, RefusedFieldsKeepTheDialogOpen) {
    SelectionRule& rule = addRule("Skills", "NoBows");
    addRule("Skills", "NoSpells");
    SelectionRule& loose = addRule("", "Strong");
    addRule("", "Quick");

    // Another rule of the same category already has this name in a different case. The next call
    // is the same clash among the rules without a category.
    EXPECT_FALSE(applyRuleFields(gameSystem, rule, "", fields("nospells")));
    EXPECT_FALSE(applyRuleFields(gameSystem, loose, "", fields("QUICK")));
    // A colon parts category and name in a section header and "]" closes the header, so neither
    // can be part of a rule's name.
    EXPECT_FALSE(applyRuleFields(gameSystem, rule, "", fields("Skills:x")));
    EXPECT_FALSE(applyRuleFields(gameSystem, rule, "", fields("a]b")));
    RuleFields empty = fields("NoBows");
    empty.description.clear();
    EXPECT_FALSE(applyRuleFields(gameSystem, rule, "", empty));
    EXPECT_EQ(rule.description(), ""); // what was entered stays in the rule

    const std::vector<std::string> texts = recorder.texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "A rule by the name of 'nospells' already exists in the Skills category.");
    EXPECT_EQ(texts[1], "A rule by the name of 'QUICK' already exists in the whole-file category.");
    EXPECT_EQ(recorder.messages()[2].caption, "Invalid Name");
    EXPECT_EQ(recorder.messages()[3].caption, "Invalid Name");
    EXPECT_EQ(texts[4], "All fields in the rule must have a value.");
    // After all these refusals the rule is still filed under its old name.
    EXPECT_EQ(filed(gameSystem, "Skills", "NoBows"), &rule);
}

TEST_F(RuleEditingTest, AFailedWriteIsToldAndKeepsTheOldName) {
    SelectionRule& rule = addRule("Skills", "NoBows");
    // Set only after addRule(), whose own write has to succeed.
    backend.failWrites = true;
    EXPECT_FALSE(applyRuleFields(gameSystem, rule, "", fields("NoArrows")));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "Error");
    // The new name must not stay in the rule when the write fails, or the rule, its map and its
    // file would disagree.
    EXPECT_EQ(rule.name(), "NoBows");
    EXPECT_EQ(filed(gameSystem, "Skills", "NoBows"), &rule);
}

TEST(NewCategoryNameTest, OnlyPlainNamesAreTaken) {
    MessageRecorder recorder;
    EXPECT_TRUE(checkNewCategoryName("Spells"));
    // The refused names are an empty one, three with a character that has a meaning in paths or
    // section headers, and one of 32 characters.
    for (const char* name : {"", "a\\b", "a:b", "a]b", "12345678901234567890123456789012"})
        EXPECT_FALSE(checkNewCategoryName(name)) << name;
    EXPECT_EQ(recorder.messages().size(), 5u);
}

// Adds the steps a dialog takes with ticks: open() sets them from the stored states, save() stores
// them, and reload() switches to the states of another rule set. Each helper has a SettingsBatch
// of its own that ends with the call.
class RuleStatesTest : public RuleEditingTest {
  protected:
    class RecordingView : public RuleTreeView {
      public:
        void updateTick(RuleTreeNode& node) override { updated.push_back(node.getText()); }
        std::vector<std::string> updated;
    };

    // The result tells whether there was anything to save, not whether writing worked.
    bool save(std::string_view ruleSet) {
        SettingsBatch settings;
        return saveRuleStates(gameSystem, settings, ruleSet);
    }
    void reload(std::string_view ruleSet, RuleTreeView* view = nullptr) {
        SettingsBatch settings;
        reloadRuleStates(gameSystem, settings, ruleSet, view);
    }
    void open(std::string_view ruleSet) {
        SettingsBatch settings;
        tickRulesFromStates(gameSystem, settings, ruleSet);
    }
};

// The states of a rule set are cached program-wide: names of their own keep
// other tests' states out.
TEST_F(RuleStatesTest, TicksAreSavedPerRuleSetAndReadBack) {
    SelectionRule& bows = addRule("Skills", "NoBows");
    SelectionRule& strong = addRule("", "Strong");
    // Opening sets the ticks that later saves are compared with. A tick set and taken back
    // therefore counts as no change.
    open("Lowland");
    EXPECT_FALSE(save("Lowland")); // nothing changed
    bows.setTicked(true);
    bows.setTicked(false);
    EXPECT_FALSE(save("Lowland")); // ticked and unticked again

    bows.setTicked(true);
    EXPECT_TRUE(save("Lowland"));
    RecordingView view;
    reload("Highland", &view);
    EXPECT_FALSE(bows.isTicked());
    // Both rules are reported to the view, although only the tick of NoBows changes.
    EXPECT_EQ(view.updated.size(), 2u);
    strong.setTicked(true);
    EXPECT_TRUE(save("Highland"));
    // Going back and forth shows that the two rule sets keep separate states: NoBows belongs to
    // "Lowland" and Strong to "Highland".
    reload("Lowland");
    EXPECT_TRUE(bows.isTicked());
    EXPECT_FALSE(strong.isTicked());
    reload("Highland");
    EXPECT_FALSE(bows.isTicked());
    EXPECT_TRUE(strong.isTicked());
}

TEST_F(RuleStatesTest, DeletedRulesLeaveTheirMapAndFileWhenSaved) {
    SelectionRule& bows = addRule("Skills", "NoBows");
    addRule("Skills", "NoSpells");
    open("");
    // This only marks the rule. It leaves the map and the file when save() runs, and bows is not
    // used after that because its owner has let it go.
    bows.setDeleted(true);
    EXPECT_TRUE(save(""));
    EXPECT_EQ(filed(gameSystem, "Skills", "NoBows"), nullptr);
    GameSystemRecord fresh = readBack();
    EXPECT_EQ(filed(fresh, "Skills", "NoBows"), nullptr);
    EXPECT_NE(filed(fresh, "Skills", "NoSpells"), nullptr);
}

} // namespace
