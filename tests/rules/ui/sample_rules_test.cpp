// The sample rule file, read through the real ini functions at start-up.
#include "core/source_files.h"
#include "core/ui/settings_backends.h"
#include "rules/rule_file.h"
#include "rules/rule_state_map.h"
#include "rules/selection_rule.h"
#include "sheet/game_systems.h"
#include "tests/support/message_recorder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(SampleRules, TheEmberfallRulesHoldOneRuleOfEveryKind) {
    // The process id in the key keeps two runs at the same time apart: process 4120 works under
    // Rules4120.
    const std::string root =
        "Software\\Veltrane Tests\\Rules" + std::to_string(GetCurrentProcessId());
    WindowsSettingsBackend backend(root);
    SettingsBackend& previous = setSettingsBackend(backend);
    settingsStore().useRegistry();
    char samples[MAX_PATH];
    // The ini functions look for a file without a full path in the Windows directory, so the
    // folder is made absolute first.
    GetFullPathNameA(VELL_SAMPLES_DIR, sizeof samples, samples, nullptr);
    const std::string savedSource = shellDirectories().source;
    shellDirectories().source = samples;
    gameSystemList.clear();
    MessageRecorder recorder;

    loadSelectionRuleFiles();

    EXPECT_TRUE(recorder.messages().empty());
    // A missing system would be added here, so a record alone does not show that the file was
    // read; the kinds counted below do.
    GameSystemRecord* emberfall = findOrAddGameSystem("Emberfall", gameSystemList);
    ASSERT_NE(emberfall, nullptr);
    std::set<std::string, std::less<>> kinds;
    forEachRuleMap(*emberfall, [&](const std::string&, RuleStateMap& map) {
        map.forEach([&](SelectionRule& rule) {
            kinds.emplace(rule.typeName());
            EXPECT_EQ(rule.fileName(), "emberfall.rules");
        });
    });
    // The set keeps one entry per type name, so two rules of one kind count once and a missing
    // kind leaves the sizes unequal.
    EXPECT_EQ(kinds.size(), selectionRuleTypeNames().size());
    EXPECT_TRUE(emberfall->pendingRuleDefaults.empty());
    SelectionRule* skilled = existingCategoryRuleMap(*emberfall, "Skills")->find("Skilled Enough");
    ASSERT_NE(skilled, nullptr);
    EXPECT_TRUE(skilled->defaultState("River Folk"));
    EXPECT_EQ(knownRuleSets("Emberfall"), (std::vector<std::string>{"Low Magic", "River Folk"}));

    gameSystemList.clear();
    shellDirectories().source = savedSource;
    setSettingsBackend(previous);
    RegDeleteTreeA(HKEY_CURRENT_USER, root.c_str());
    // Deleting a key that still has subkeys fails, so the shared parent goes only when no other
    // run has its own key there.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Veltrane Tests");
}

} // namespace
