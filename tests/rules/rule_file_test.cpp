/*
 * Exercises the path of rule files in both directions: ini sections become rules in the category
 * maps of a game system, and rules are saved back as sections. Tests fill the memory backend
 * through writeFile(), read the file into a game system, then check the maps, the settings and the
 * messages shown. Reading also merges the rule set names of a file into the settings and keeps
 * defaults for rules not yet defined until a later file brings them. The remaining tests cover
 * refused names, foreign files, failed writes, scanning a folder and the number of reads a large
 * file takes.
 */
#include "rules/rule_file.h"

#include "tests/rules/rule_files_fixture.h"

#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "rules/rule_state_map.h"
#include "rules/selection_rule.h"
#include "sheet/game_systems.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RuleFileTest : public RuleFilesTest {
  protected:
    // Writes "[section]" and "key=value" lines into the file.
    void writeFile(const std::string& fileName, const std::vector<std::string>& lines) {
        // Holds the section that the following key lines belong to, so a header has to come before
        // its keys.
        std::string section;
        for (const std::string& line : lines) {
            // Headers are told apart first, since a section name may itself hold an equals sign,
            // as "[Skills:Bad=Name]" does.
            if (line.starts_with('[')) {
                section = line.substr(1, line.size() - 2);
                continue;
            }
            // Only the first equals sign splits the line. "Skills:Later= Low = true" gives the key
            // "Skills:Later" and the value " Low = true", blanks included.
            const std::size_t equals = line.find('=');
            backend.writeProfile(pathOf(fileName), section, line.substr(0, equals),
                                 line.substr(equals + 1).c_str());
        }
    }

    void read(const std::string& fileName, GameSystemRecord& into) {
        // The empty last argument stands for no rule set. Tests that need the states of one call
        // the function directly.
        readSelectionRuleFile(into, pathOf(fileName), "");
    }

    SelectionRule* rule(GameSystemRecord& in, const std::string& category,
                        const std::string& name) {
        return filedRule(in, category, name);
    }

    std::string stored(const char* section, const std::string& key) {
        // A missing setting reads as empty text, so the result does not tell a missing entry from
        // an empty one.
        SettingsBatch settings;
        return readSetting(settings, section, key, "", 2000);
    }
};

// Besides the plain cases this holds spellings that need care. "expression" and "TRUE" are
// understood in any case, the unknown type "Expresion" becomes an Expression rule, and "yes" does
// not count as true.
const std::vector<std::string> kEveryKind = {
    "[Configuration]",
    "GameSystem=Emberfall",
    "Rulesets=Low;Grim",
    "[Skills:NoMagic]",
    "Type=Suppress Category",
    "Value=Spell;!Ritual",
    "Description=No spells",
    "DefaultValue=true;Low=false;Grim=true",
    "Not=TRUE",
    "[Strong]",
    "Type=expression",
    "Value=Strength > 12",
    "Description=Strong only",
    "DuplicatesOnly=true",
    "[Skills:Misspelled]",
    "Type=Expresion",
    "Value=1",
    "Description=Typo",
    "[Gear:All]",
    "Type=Rules List",
    "Value=Skills:NoMagic;!Strong",
    "Description=Everything",
    "DefaultValue=yes",
};

// The same table is checked twice: against the rules read from the first file, and against those
// read from the copy written by save(). Whatever is lost or altered in writing fails in the second
// round.
TEST_F(RuleFileTest, AFileReadWrittenAndReadAgainKeepsItsRules) {
    writeFile("every.rules", kEveryKind);
    read("every.rules", gameSystem);
    EXPECT_TRUE(recorder.messages().empty());

    struct Expected {
        const char* category;
        const char* name;
        const char* type;
        const char* value;
        bool duplicatesOnly, negated, defaultValue;
    };
    const Expected expected[] = {
        {"Skills", "NoMagic", "Suppress Category", "Spell;!Ritual", false, true, true},
        {"", "Strong", "Expression", "Strength > 12", true, false, false},
        {"Skills", "Misspelled", "Expression", "1", false, false, false},
        {"Gear", "All", "Rules List", "Skills:NoMagic;!Strong", false, false, false},
    };
    // A separate game system takes the copy. Reading it into the first one would meet rules of the
    // same names there.
    GameSystemRecord copy;
    copy.name = "Emberfall";
    for (GameSystemRecord* from : {&gameSystem, &copy}) {
        for (const Expected& e : expected) {
            SelectionRule* found = rule(*from, e.category, e.name);
            ASSERT_NE(found, nullptr) << e.name;
            EXPECT_EQ(found->typeName(), e.type);
            EXPECT_EQ(found->value(), e.value);
            EXPECT_EQ(found->duplicatesOnly(), e.duplicatesOnly);
            EXPECT_EQ(found->negated(), e.negated);
            EXPECT_EQ(found->defaultValue(), e.defaultValue);
            // Reading a rule from its file does not mark it as modified.
            EXPECT_FALSE(found->isModified());
            if (from == &gameSystem) {
                EXPECT_EQ(found->fileName(), "every.rules");
                // Changing the file name sends the next save() into the copy. The check of the
                // original name has to come before it.
                found->setFileName("copy.rules");
                EXPECT_TRUE(found->save(gameSystem));
            }
        }
        // The copy is read only after the inner loop has saved all four rules into it, and before
        // the second round looks for them.
        if (from == &gameSystem)
            read("copy.rules", copy);
    }
    SelectionRule* noMagic = rule(copy, "Skills", "NoMagic");
    // Rule set names are matched without regard to case, so "low" finds the default stored for
    // "Low".
    EXPECT_FALSE(noMagic->defaultState("low"));
    EXPECT_TRUE(noMagic->defaultState("Grim"));
    EXPECT_EQ(backend.readProfileSectionNames(pathOf("copy.rules")).front(), "Configuration");
    // The general default comes first, followed by the rule sets in sorted order: the source
    // listed Low before Grim, the copy has Grim before Low.
    EXPECT_EQ(backend.readProfile(pathOf("copy.rules"), "Skills:NoMagic", "DefaultValue", ""),
              "true;Grim=true;Low=false");
    // The misspelled type is not carried over. The rule is saved under the type it was given on
    // reading.
    EXPECT_EQ(backend.readProfile(pathOf("copy.rules"), "Skills:Misspelled", "Type", ""),
              "Expression");
    // The Rulesets entry of the file ends up in the settings, under the name of the game system.
    EXPECT_EQ(stored("Rulesets", "Emberfall"), "Low;Grim");
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(RuleFileTest, SectionNamesAndIncompleteSections) {
    writeFile("names.rules", {
                                 "[Configuration]",
                                 "GameSystem=Emberfall",
                                 "[:Odd]",
                                 "Type=Suppress Item",
                                 "Value=X",
                                 "Description=Colon first",
                                 "[ Skills :  Spaced ]",
                                 "Type=Suppress Item",
                                 "Value=X",
                                 "Description=Blanks",
                                 "[Skills:NoValue]",
                                 "Type=Suppress Item",
                                 "Description=Skipped",
                                 "[DefaultValues]",
                                 "Type=Suppress Item",
                                 "Value=X",
                                 "Description=Not a rule",
                             });
    read("names.rules", gameSystem);
    // A colon at the start parts off no category, so the whole text with its colon is the name.
    EXPECT_NE(rule(gameSystem, "", ":Odd"), nullptr);
    // Blanks around the category and the name are dropped, and the settings section below is built
    // from the trimmed category.
    ASSERT_NE(rule(gameSystem, "Skills", "Spaced"), nullptr);
    EXPECT_EQ(rule(gameSystem, "Skills", "Spaced")->settingsSection(), "Rules\\Emberfall\\Skills");
    // A section without a Value makes no rule, and no message is shown for it.
    EXPECT_EQ(rule(gameSystem, "Skills", "NoValue"), nullptr);
    // This section name is reserved for defaults and makes no rule, even with all the keys of one.
    EXPECT_EQ(rule(gameSystem, "", "DefaultValues"), nullptr);
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(RuleFileTest, TheFirstOfTwoRulesOfOneNameStays) {
    // The two headers are different texts and so remain two sections of the file. They become the
    // same rule once blanks and case are disregarded.
    writeFile("twice.rules",
              {"[Configuration]", "GameSystem=Emberfall", "[Skills:Once]", "Type=Suppress Item",
               "Value=First", "Description=First", "[skills : ONCE]", "Type=Suppress Item",
               "Value=Second", "Description=Second"});
    read("twice.rules", gameSystem);
    EXPECT_EQ(rule(gameSystem, "Skills", "once")->value(), "First");
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "Duplicate Rule");
    // The message gives the name as the refused second section spells it.
    EXPECT_EQ(recorder.messages()[0].text,
              "The rule ONCE is duplicated in the file " + pathOf("twice.rules"));
}

TEST_F(RuleFileTest, DefaultValuesWaitForTheFileThatDefinesTheirRule) {
    // Of the five parts in the first entry only "Low = true" and "Grim=false" count. The empty
    // part, the one without an equals sign and the one without a name are dropped.
    writeFile("defaults.rules",
              {"[Configuration]", "GameSystem=Emberfall", "[DefaultValues]",
               "Skills:Later= Low = true ;;Grim=false;broken;=true", "Nowhere:Never=Low=true"});
    writeFile("later.rules", {"[Configuration]", "GameSystem=Emberfall", "[Skills:Later]",
                              "Type=Suppress Item", "Value=X", "Description=Later"});
    read("defaults.rules", gameSystem);
    // Neither rule is known yet, so both entries wait in the game system.
    EXPECT_EQ(gameSystem.pendingRuleDefaults.size(), 2u);
    read("later.rules", gameSystem);
    SelectionRule* later = rule(gameSystem, "Skills", "Later");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->ruleSetDefaults().size(), 2u);
    EXPECT_TRUE(later->defaultState("Low"));
    EXPECT_FALSE(later->defaultState("Grim"));
    // The entry that found its rule is taken off the list. The other one stays, and waiting does
    // not create a map for its category.
    EXPECT_EQ(gameSystem.pendingRuleDefaults, std::vector<std::string>{"Nowhere:Never=Low=true"});
    EXPECT_EQ(existingCategoryRuleMap(gameSystem, "Nowhere"), nullptr);
}

TEST_F(RuleFileTest, RuleSetNamesAreMergedAndTheStatesLoadedForTheRuleSet) {
    {
        // The batch ends with this block, before the file is read.
        SettingsBatch settings;
        writeSetting(settings, "Rulesets", "Emberfall", "Harsh;low");
        // The section with "~" before the rule set's name holds its states, one key for each rule
        // name.
        writeSetting(settings, "Rules\\Emberfall\\~Low", "Stored", "1");
    }
    writeFile("sets.rules", {"[Configuration]", "GameSystem=Emberfall", "Rulesets= Low ;Mild;;",
                             "[Stored]", "Type=Suppress Item", "Value=X", "Description=Stored"});
    readSelectionRuleFile(gameSystem, pathOf("sets.rules"), "Low");
    // The file's names come first, trimmed and in their own spelling. "Harsh" follows from the
    // settings, while "low" is left out as it repeats "Low".
    EXPECT_EQ(stored("Rulesets", "Emberfall"), "Low;Mild;Harsh");
    EXPECT_EQ(knownRuleSets("Emberfall"), (std::vector<std::string>{"Low", "Mild", "Harsh"}));
    // The rule has no default in the file, so its state can only come from the setting stored
    // above.
    EXPECT_TRUE(rule(gameSystem, "", "Stored")->currentState(nullptr, "Low"));
}

TEST_F(RuleFileTest, HostileNamesAreSkippedWithOneMessagePerFile) {
    writeFile("hostile.rules",
              {"[Configuration]", "GameSystem=Emberfall", "Rulesets=Good;Evil\\Set;Bad=Set",
               "[Skills:Bad=Name]", "Type=Suppress Item", "Value=X", "Description=Refused",
               "[Fine]", "Type=Suppress Item", "Value=X", "Description=Kept",
               "DefaultValue=false;Good=true;Evil]Set=true"});
    read("hostile.rules", gameSystem);
    EXPECT_EQ(stored("Rulesets", "Emberfall"), "Good");
    EXPECT_EQ(rule(gameSystem, "Skills", "Bad=Name"), nullptr);
    ASSERT_NE(rule(gameSystem, "", "Fine"), nullptr);
    // The default for "Good" is kept and the one for "Evil]Set" is dropped. The rule itself stays.
    EXPECT_EQ(rule(gameSystem, "", "Fine")->ruleSetDefaults().size(), 1u);
    ASSERT_EQ(recorder.messages().size(), 1u);
    // The four are two rule set names in Configuration, one section name and one rule set in a
    // DefaultValue. They share one message, which quotes the first.
    EXPECT_EQ(recorder.messages()[0].text,
              "4 entries of the rule file " + pathOf("hostile.rules") +
                  " were skipped: their names cannot be used (the first is 'Evil\\Set').");

    // A file name must have no folder or drive part, no brackets, and some text before the
    // extension. The extension may be in any case.
    EXPECT_FALSE(isValidRuleFileName("..\\evil.rules"));
    EXPECT_FALSE(isValidRuleFileName("sub/evil.rules"));
    EXPECT_FALSE(isValidRuleFileName("evil.txt"));
    EXPECT_FALSE(isValidRuleFileName(".rules"));
    EXPECT_FALSE(isValidRuleFileName("c:evil.rules"));
    EXPECT_FALSE(isValidRuleFileName("[evil].rules"));
    EXPECT_TRUE(isValidRuleFileName("My Rules (house)!.RULES"));
    EXPECT_FALSE(isValidRuleSetName("a;b"));
    EXPECT_TRUE(isValidRuleSetName("Low Magic"));
    // Emptied so that the count below covers only the message of save().
    recorder.clear();
    SelectionRule* fine = rule(gameSystem, "", "Fine");
    fine->setFileName("..\\escape.rules");
    // The name is checked again on saving, as setFileName() takes any text. The path looked for
    // below lies one folder above the source folder.
    EXPECT_FALSE(fine->save(gameSystem));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_FALSE(backend.fileExists("C:\\escape.rules"));
}

TEST_F(RuleFileTest, WritingIntoAFileOfAnotherGameSystemIsRefused) {
    writeFile("other.rules", {"[Configuration]", "GameSystem=Starhold"});
    // This rule belongs to the test and is in no map. The local name hides the fixture's rule()
    // from here on.
    auto rule = createSelectionRule(gameSystem, "Suppress Item", "Rules\\Emberfall", "", "Mine",
                                    "X", "Mine");
    rule->setFileName("other.rules");
    EXPECT_FALSE(rule->save(gameSystem));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "Incompatible Game System");
    EXPECT_EQ(recorder.messages()[0].text,
              "The file other.rules uses the Starhold game system. This rule uses Emberfall and "
              "cannot be written into this file.");
    // The refusal comes before any writing, so the file still has just its Configuration section.
    EXPECT_EQ(backend.readProfileSectionNames(pathOf("other.rules")).size(), 1u);
    // Another file of the game system takes it, its Configuration first.
    rule->setFileName("new.rules");
    EXPECT_TRUE(rule->save(gameSystem));
    EXPECT_EQ(backend.readProfileSectionNames(pathOf("new.rules")),
              (std::vector<std::string>{"Configuration", "Mine"}));
}

TEST_F(RuleFileTest, AFailedWriteIsReportedAndFails) {
    auto rule = createSelectionRule(gameSystem, "Suppress Item", "Rules\\Emberfall", "", "Mine",
                                    "X", "Mine");
    rule->setFileName("locked.rules");
    // A new file gets its Configuration before the rule, so the first write to fail, and the one
    // the message names, is GameSystem.
    backend.failWrites = true;
    EXPECT_FALSE(rule->save(gameSystem));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text,
              "Error writing [Configuration]GameSystem to " + pathOf("locked.rules"));

    // The settings in an ini file: a state that cannot be stored is told too.
    recorder.clear();
    // In an ini file the states go through writeProfile(), the call that failWrites stops.
    settingsStore().useIniFile("C:\\vell.ini");
    EXPECT_FALSE(rule->storeState(nullptr, ""));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text, "Error writing [Rules\\Emberfall]Mine to C:\\vell.ini");
    // The settings store is shared by the whole program, and TearDown() does not switch it back.
    settingsStore().useRegistry();
}

TEST_F(RuleFileTest, ScanningReadsTheRuleFilesOfTheSourceDirectory) {
    // The scan lists a real folder, so files must exist on disk. Their contents still come from
    // the memory backend, under the same paths, which is why the files themselves stay empty.
    const fs::path directory = fs::temp_directory_path() / "vell-rule-files";
    fs::remove_all(directory);
    fs::create_directories(directory);
    for (const char* name : {"a.rules", "b.RULES", "none.rules", "c.txt", "damaged.rules"})
        std::ofstream(directory / name) << "";
    // This has to come before writeFile(), since pathOf() joins the file names to this folder.
    // TearDown() puts the old one back.
    shellDirectories().source = directory.string();
    const std::vector<std::string> rule = {"Type=Suppress Item", "Value=X", "Description=D"};
    // Takes the lines by value and returns them with one complete rule added under the given
    // section.
    auto withRule = [&](std::vector<std::string> lines, const char* section) {
        lines.push_back(section);
        lines.insert(lines.end(), rule.begin(), rule.end());
        return lines;
    };
    writeFile("a.rules", withRule({"[Configuration]", "GameSystem=Scanned"}, "[FromA]"));
    // Both the extension and the game system differ from the first file only in case, so this rule
    // joins the same game system.
    writeFile("b.RULES", withRule({"[Configuration]", "GameSystem=scanned"}, "[FromB]"));
    writeFile("none.rules", withRule({"[Configuration]", "Rulesets=Ghost"}, "[FromNone]"));
    writeFile("c.txt", withRule({"[Configuration]", "GameSystem=Scanned"}, "[FromText]"));
    writeFile("damaged.rules", withRule({"[Configuration]", "GameSystem=..\\x"}, "[Damaged]"));

    // The list is shared by the whole program. It starts empty here so that its size can be
    // checked, and is emptied again at the end.
    gameSystemList.clear();
    loadSelectionRuleFiles();
    GameSystemRecord* scanned = findOrAddGameSystem("Scanned", gameSystemList);
    ASSERT_NE(scanned, nullptr);
    // findOrAddGameSystem() would add a missing game system, so a result alone proves nothing. The
    // rule map shows that the scan filled it.
    ASSERT_NE(scanned->rules, nullptr);
    EXPECT_NE(scanned->rules->find("FromA"), nullptr);
    EXPECT_NE(scanned->rules->find("FromB"), nullptr);
    EXPECT_EQ(scanned->rules->size(), 2u);
    EXPECT_EQ(gameSystemList.size(), 1u);
    // The rule sets of the file without a game system were not given to this one.
    EXPECT_EQ(stored("Rulesets", "Scanned"), "");
    ASSERT_EQ(recorder.messages().size(), 1u); // the damaged file, once
    EXPECT_EQ(recorder.messages()[0].text,
              "The rule file " + pathOf("damaged.rules") +
                  " names the game system '..\\x', which cannot be used; the file was not read.");
    gameSystemList.clear();
    fs::remove_all(directory);
}

TEST_F(RuleFileTest, ALargeFileIsReadInOnePass) {
    constexpr int kRules = 20000;
    std::vector<std::string> lines = {"[Configuration]", "GameSystem=Emberfall", "[DefaultValues]"};
    for (int i = 0; i < kRules; ++i) {
        // One default entry in each pair finds its rule further down in the file. The other names
        // a category without rules and is still waiting at the end.
        lines.push_back("Skills:Rule" + std::to_string(i) + "=Low=true");
        lines.push_back("Absent:Rule" + std::to_string(i) + "=Low=true");
    }
    for (int i = 0; i < kRules; ++i) {
        lines.push_back("[Skills:Rule" + std::to_string(i) + "]");
        lines.push_back("Type=Suppress Item");
        lines.push_back("Value=Item" + std::to_string(i));
        lines.push_back("Description=Rule " + std::to_string(i));
    }
    writeFile("large.rules", lines);
    read("large.rules", gameSystem);
    EXPECT_EQ(existingCategoryRuleMap(gameSystem, "Skills")->size(),
              static_cast<std::size_t>(kRules));
    EXPECT_TRUE(rule(gameSystem, "Skills", "Rule19999")->defaultState("Low"));
    EXPECT_EQ(gameSystem.pendingRuleDefaults.size(), static_cast<std::size_t>(kRules));
    // Six keys per rule, one per default entry, and a few of the file.
    EXPECT_LE(backend.reads, 8L * kRules + 10);
}

} // namespace
