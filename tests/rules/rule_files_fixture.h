#pragma once
// Rule files of the game system "Emberfall" in the source folder "C:\Rules",
// kept by a memory settings backend that counts ini reads and writes and
// fails the writes when told to.

#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "rules/rule_state_map.h"
#include "rules/selection_rule.h"
#include "sheet/game_systems.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>

class RuleFilesBackend : public MemorySettingsBackend {
  public:
    std::string readProfile(const std::string& file, const std::string& section,
                            const std::string& key, const std::string& defaultText) override {
        ++reads;
        return MemorySettingsBackend::readProfile(file, section, key, defaultText);
    }
    bool writeProfile(const std::string& file, const std::string& section, const std::string& key,
                      const char* text) override {
        ++writes;
        return !failWrites && MemorySettingsBackend::writeProfile(file, section, key, text);
    }
    long reads = 0;
    int writes = 0;
    bool failWrites = false;
};

class RuleFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = &setSettingsBackend(backend);
        settingsStore().useRegistry();
        savedSource_ = shellDirectories().source;
        shellDirectories().source = "C:\\Rules";
        gameSystem.name = "Emberfall";
    }
    void TearDown() override {
        shellDirectories().source = savedSource_;
        setSettingsBackend(*previous_);
    }

    static std::string pathOf(const std::string& fileName) {
        return joinPath(shellDirectories().source, fileName);
    }

    // The rule of that name filed in the category's map of the game system.
    static SelectionRule* filedRule(GameSystemRecord& in, const std::string& category,
                                    const std::string& name) {
        RuleStateMap* map = existingCategoryRuleMap(in, category);
        return map ? map->find(name) : nullptr;
    }

    RuleFilesBackend backend;
    GameSystemRecord gameSystem;
    MessageRecorder recorder;

  private:
    SettingsBackend* previous_ = nullptr;
    std::string savedSource_;
};
