// The catalogue of the source directory's files by kind: probed once, again
// only when they change, gone when they are.

#include "files/file_catalogue.h"
#include "files/file_kinds.h"
#include "sheet/game_systems.h"
#include "tests/scripts/script_test_support.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string templateText(const std::string& gameSystem, const std::string& description) {
    std::string text = "\"Character Sheet file v. 1\"\n";
    if (!gameSystem.empty())
        text += "gamesystem " + gameSystem + "\n";
    return text + "description \"" + description + "\"\nend\n";
}

class FileCatalogueTest : public testing::Test {
  protected:
    FileCatalogueTest() {
        directory.write("hero.cst", templateText("Emberfall", "A hero"));
        directory.write("villain.CST", templateText("Orvel", "A villain"));
        directory.write("plain.cst", templateText("", "No game system"));
        // A data sheet saved under a template's extension.
        directory.write("gear.cst", "\"Data Sheet file v. 1\"\ngamesystem Emberfall\nend\n");
        directory.write("notes.txt", "Not a template\n");
    }
    ~FileCatalogueTest() override { gameSystemList.clear(); }

    std::vector<std::string> listed(int kind, std::optional<std::string_view> gameSystem = {}) {
        std::vector<std::string> names;
        for (const CatalogueEntry* entry : catalogue.entriesOfKind(kind, gameSystem))
            names.push_back(entry->fileName + ": " + entry->info.description.value_or(""));
        std::sort(names.begin(), names.end());
        return names;
    }

    void rescanTemplates() { catalogue.rescan(directory.path(), "*.cst", kFileTemplate); }

    ScriptDirectory directory;
    MessageRecorder messages;
    FileTypeCatalogue catalogue;
};

TEST_F(FileCatalogueTest, ListsTheFilesOfTheKindWithWhatTheirHeadsTell) {
    rescanTemplates();
    EXPECT_EQ(listed(kFileTemplate),
              (std::vector<std::string>{"hero.cst: A hero", "plain.cst: No game system",
                                        "villain.CST: A villain"}));
    // With a game system, only its files: not those of none.
    EXPECT_EQ(listed(kFileTemplate, "EMBERFALL"), std::vector<std::string>{"hero.cst: A hero"});
    EXPECT_EQ(listed(kFileTemplate, "Nowhere"), std::vector<std::string>{});
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(FileCatalogueTest, AChangedFileIsProbedAgainAndAnUnchangedOneIsNot) {
    rescanTemplates();
    const fs::path hero = fs::path(directory.path()) / "hero.cst";
    const fs::file_time_type probed = fs::last_write_time(hero);

    // New content under the old time: the catalogue keeps what it knew.
    directory.write("hero.cst", templateText("Emberfall", "A new hero"));
    fs::last_write_time(hero, probed);
    rescanTemplates();
    EXPECT_EQ(listed(kFileTemplate, "Emberfall"), std::vector<std::string>{"hero.cst: A hero"});

    fs::last_write_time(hero, probed + std::chrono::seconds(10));
    rescanTemplates();
    EXPECT_EQ(listed(kFileTemplate, "Emberfall"), std::vector<std::string>{"hero.cst: A new hero"});
}

TEST_F(FileCatalogueTest, FilesThatGoOrChangeKindLeaveTheList) {
    rescanTemplates();
    fs::remove(fs::path(directory.path()) / "villain.CST");
    const fs::path plain = fs::path(directory.path()) / "plain.cst";
    const fs::file_time_type probed = fs::last_write_time(plain);
    directory.write("plain.cst", "\"Data Sheet file v. 1\"\nend\n");
    fs::last_write_time(plain, probed + std::chrono::seconds(10));
    rescanTemplates();
    EXPECT_EQ(listed(kFileTemplate), std::vector<std::string>{"hero.cst: A hero"});
}

TEST_F(FileCatalogueTest, EntriesOfOneKindOutliveTheRescansOfAnother) {
    rescanTemplates();
    const CatalogueEntry* hero = catalogue.entriesOfKind(kFileTemplate, "Emberfall").front();
    // The same files as character sheets: none of them is one.
    catalogue.rescan(directory.path(), "*.cst", kFileCharacterSheet);
    EXPECT_EQ(listed(kFileCharacterSheet), std::vector<std::string>{});
    EXPECT_EQ(listed(kFileTemplate).size(), 3u);
    EXPECT_EQ(catalogue.liveEntry(hero), hero);

    // An entry once dropped is no entry any more.
    fs::remove(fs::path(directory.path()) / "hero.cst");
    rescanTemplates();
    EXPECT_EQ(catalogue.liveEntry(hero), nullptr);
    catalogue.clear();
    EXPECT_EQ(listed(kFileTemplate), std::vector<std::string>{});
}

// A folder full of damaged templates: one message the first time, naming
// them, and none at later fills while they stay as they are. A file that
// changes is probed again.
TEST_F(FileCatalogueTest, DamagedFilesAreReportedOnceAndNotProbedAgain) {
    constexpr int kDamaged = 2000;
    for (int i = 0; i < kDamaged; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "damaged%05d.cst", i);
        directory.write(name, "Damaged\n");
    }
    rescanTemplates();
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Unrecognizable Format");
    const std::string& text = messages.messages()[0].text;
    EXPECT_EQ(text.rfind("The format of these files cannot be recognized.", 0), 0u) << text;
    EXPECT_NE(text.find(".cst\r\nand 1990 more\r\n"), std::string::npos) << text;
    messages.clear();
    rescanTemplates();
    catalogue.rescan(directory.path(), "*.cst", kFileCharacterSheet);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(listed(kFileTemplate).size(), 3u);

    directory.write("damaged00007.cst", templateText("Emberfall", "Repaired"));
    directory.write("damaged00008.cst", "Damaged again\n");
    rescanTemplates();
    EXPECT_EQ(listed(kFileTemplate, "Emberfall"),
              (std::vector<std::string>{"damaged00007.cst: Repaired", "hero.cst: A hero"}));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_NE(messages.messages()[0].text.find("\r\n\r\ndamaged00008.cst\r\n\r\n"),
              std::string::npos)
        << messages.messages()[0].text;
}

// A file passed over as another kind is still found under its own.
TEST_F(FileCatalogueTest, AFilePassedOverIsListedUnderItsOwnKind) {
    catalogue.rescan(directory.path(), "*.cst", kFileCharacterSheet);
    rescanTemplates();
    EXPECT_EQ(listed(kFileTemplate).size(), 3u);
    catalogue.rescan(directory.path(), "*.cst", kFileDataSheet);
    EXPECT_EQ(listed(kFileDataSheet), std::vector<std::string>{"gear.cst: "});
}

} // namespace
