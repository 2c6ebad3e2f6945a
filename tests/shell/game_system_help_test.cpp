/*
 * Checks how game system descriptions, the .gsi files of a folder, are listed and turned into help
 * file names. The fixture points the shell's source directory at a scratch folder and swaps in a
 * memory settings backend. describe() then puts an empty file in the folder and its values in the
 * backend under the same path, so the listing finds the file on disk and its contents in memory.
 * Both replacements are global, so TearDown() has to undo them.
 */
#include "shell/game_system_help.h"

#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "core/source_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Descriptions in a real folder (for the listing) whose ini values a memory
// backend holds.
class GameSystemHelpTest : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = &setSettingsBackend(backend_);
        savedSource_ = shellDirectories().source;
        folder_ = fs::temp_directory_path() / "vell_gsi_test";
        // Files left behind by a run that broke off would be counted by the listing.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        shellDirectories().source = folder_.string();
    }
    void TearDown() override {
        shellDirectories().source = savedSource_;
        // backend_ dies with the fixture, so the previous backend must be back in place before
        // that.
        setSettingsBackend(*previous_);
        fs::remove_all(folder_);
    }

    // A null gameSystem or helpFile leaves that key unwritten, which makes the description
    // unusable.
    void describe(const std::string& name, const char* gameSystem, const char* helpFile) {
        std::ofstream(folder_ / name) << "";
        const std::string path = joinPath(shellDirectories().source, name);
        if (gameSystem)
            backend_.writeProfile(path, "Configuration", "GameSystem", gameSystem);
        if (helpFile)
            backend_.writeProfile(path, "Help", "File", helpFile);
    }

    MemorySettingsBackend backend_;
    fs::path folder_;

  private:
    SettingsBackend* previous_ = nullptr;
    std::string savedSource_;
};

TEST_F(GameSystemHelpTest, UsableDescriptionsInNameOrder) {
    describe("zeta.gsi", "Zeta Worlds", "zeta.hlp");
    describe("Alpha.GSI", "Emberfall", "emberfall.hlp");
    describe("nohelp.gsi", "Grey Hollow", nullptr);
    describe("nosystem.gsi", nullptr, "stray.hlp");
    describe("notes.txt", "Other", "other.hlp");

    GameSystemHelpList list;
    // The result says that files were found and is not a count: four .gsi files give two entries,
    // and notes.txt is passed over.
    EXPECT_EQ(loadGameSystemHelpList(list), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->gameSystem, "Emberfall");
    EXPECT_EQ(list[0]->helpFile, "emberfall.hlp");
    EXPECT_EQ(list[1]->gameSystem, "Zeta Worlds");
}

TEST_F(GameSystemHelpTest, FoundFilesCountEvenWhenNoneIsUsable) {
    GameSystemHelpList list;
    EXPECT_EQ(loadGameSystemHelpList(list), 0);
    describe("broken.gsi", nullptr, nullptr);
    EXPECT_EQ(loadGameSystemHelpList(list), 1);
    EXPECT_TRUE(list.empty());
}

TEST_F(GameSystemHelpTest, PreferencesHelpFile) {
    describe("alpha.gsi", "Emberfall", "ember.hlp");
    GameSystemHelpList list;
    loadGameSystemHelpList(list);
    EXPECT_EQ(gameSystemPreferencesHelpFile(list, "EMBERFALL"), "ember.hlp");
    // No description names this system, so its own name without the blanks becomes the file name.
    EXPECT_EQ(gameSystemPreferencesHelpFile(list, "Grey Hollow Saga"), "GreyHollowSaga.hlp");
}

} // namespace
