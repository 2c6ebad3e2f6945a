// The lists of the Load Data Sheet dialog over copies of the sample data
// sheets: what each button does to them, to the registry and to the start-up
// list in the settings.

#include "core/settings_store.h"
#include "core/source_files.h"
#include "datasheets/data_sheet_loads.h"
#include "datasheets/data_sheet_reader.h"
#include "datasheets/data_sheet_registry_hooks.h"
#include "datasheets/load_data_sheet_lists.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/message_recorder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// The .inc file is copied because other samples may need it beside them, but the dialog does not
// list it.
const char* const kSamples[] = {"emberfall_gear.cds",   "emberfall_skills.cds",
                                "emberfall_macros.inc", "emberfall_spells.mds",
                                "tamsin.chr",           "emberfall_kits.cds"};

// Gives each test a private copy of the samples as working directory, an empty registry, no
// registry hooks and an empty start-up list. The registry, settings, hooks and working directory
// are shared by the whole process, so TearDown puts back or clears each of them.
class LoadDataSheetListsTest : public testing::Test {
  protected:
    // Paths are formed with a backslash, which only Windows reads as a
    // separator: an empty source directory and the copies as the working
    // directory find the files everywhere.
    void SetUp() override {
        installCharacterSheetReader();
        freeAllGameSystems();
        // Must be taken before the working directory changes, since TearDown returns to it.
        savedDirectory_ = fs::current_path();
        // The directory name is fixed, so files left by an interrupted run have to go first;
        // copy_file also fails when its target exists.
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        for (const char* name : kSamples)
            fs::copy_file(fs::path(VELL_SAMPLES_DIR) / name, directory_ / name);
        fs::current_path(directory_);
        shellDirectories().source.clear();
        shellDirectories().program.clear();
        // Empty hooks keep loading and unloading from calling whatever was installed before. The
        // old set is kept for TearDown.
        previousHooks_ = setDataSheetRegistryHooks({});
        writeStartupList({});
    }
    void TearDown() override {
        setDataSheetRegistryHooks(previousHooks_);
        freeAllGameSystems();
        writeStartupList({});
        // Leave the directory before removing it: Windows refuses to delete the current directory
        // of a process.
        fs::current_path(savedDirectory_);
        fs::remove_all(directory_);
    }

    // Writes all four values, filling those past the end with empty text, so nothing from an
    // earlier call stays behind.
    static void writeStartupList(const Names& values) {
        SettingsBatch settings;
        for (std::size_t i = 0; i < 4; ++i)
            writeSetting(settings, "Data Sheets", "datasheet" + std::to_string(i),
                         i < values.size() ? values[i].c_str() : "");
    }
    static Names storedStartupList() {
        Names values;
        SettingsBatch settings;
        for (std::size_t i = 0; i < 4; ++i)
            values.push_back(readSetting(settings, "Data Sheets", "datasheet" + std::to_string(i),
                                         "<none>", kPathSetting));
        return values;
    }
    // Selects the line of that name.
    static void select(NameList& list, const std::string& name) {
        // Matches the exact spelling, unlike the lists themselves, which ignore case when they
        // compare names.
        const auto found = std::find(list.names.begin(), list.names.end(), name);
        ASSERT_NE(found, list.names.end()) << name;
        list.selected = static_cast<int>(found - list.names.begin());
    }
    static std::string selected(const NameList& list) {
        const std::string* name = list.selectedName();
        return name ? *name : "<none>";
    }

    const fs::path directory_ = fs::temp_directory_path() / "vell_load_data_sheet_lists";
    fs::path savedDirectory_;
    DataSheetRegistryHooks previousHooks_;
    MessageRecorder messages;
};

} // namespace

TEST_F(LoadDataSheetListsTest, OpeningListsTheSourceDirectoryWithoutWhatIsLoaded) {
    // The temporary stream closes at the end of the statement, so the file is there before the
    // directory is read. The extension in capitals must still be accepted.
    std::ofstream("Beasts.CDS") << "";
    std::ofstream("notes.txt") << "";
    // An extension that merely begins with .cds does not count, nor does a folder with the right
    // extension.
    std::ofstream("old.cdsx") << "";
    fs::create_directory("folder.cds");
    ASSERT_TRUE(loadDataSheetFile("emberfall_gear.cds", "emberfall_gear.cds"));
    // The start-up list is independent of the other two: one of these names is loaded and the
    // other is not, and both must appear.
    writeStartupList({"emberfall_gear.cds", "emberfall_kits.cds"});

    const LoadDataSheetLists lists = openLoadDataSheetLists();
    EXPECT_EQ(lists.files.names, (Names{"Beasts.CDS", "emberfall_kits.cds", "emberfall_skills.cds",
                                        "emberfall_spells.mds", "tamsin.chr"}));
    EXPECT_EQ(lists.loaded.names, Names{"emberfall_gear.cds"});
    EXPECT_EQ(lists.always.names, (Names{"emberfall_gear.cds", "emberfall_kits.cds"}));
    // A list with entries opens with its first line selected; an empty one has -1, as checked
    // below.
    for (const NameList* list : {&lists.files, &lists.loaded, &lists.always})
        EXPECT_EQ(list->selected, 0);
    EXPECT_FALSE(lists.changed);

    // A loaded name in another case is left out too.
    const LoadDataSheetLists other = makeLoadDataSheetLists({"A.cds", "b.cds"}, {"B.CDS"}, {});
    EXPECT_EQ(other.files.names, Names{"A.cds"});
    EXPECT_EQ(other.always.selected, -1);
    // Each button follows its own list: the first two have a selected line, while the start-up
    // list is empty.
    const LoadDataSheetButtons buttons = loadDataSheetButtons(other);
    EXPECT_TRUE(buttons.loadNow);
    EXPECT_TRUE(buttons.unloadNow);
    EXPECT_FALSE(buttons.removeAlwaysLoaded);
}

TEST_F(LoadDataSheetListsTest, LoadNowMovesTheDataSheetAndThoseItNames) {
    // The datafile line names skills before gear, and the registry is expected to hold them in
    // that order, ahead of the file that asked for them.
    std::ofstream("tricks.mds") << "\"Macro Data Sheet file v. 1\"\r\n"
                                   "gamesystem Emberfall level 2\r\n"
                                   "datafile emberfall_skills.cds emberfall_gear.cds end\r\n"
                                   "cat Tricks\r\nitem Vanish cat Tricks cost 1\r\nend\r\nend\r\n";
    const struct {
        const char* file;
        Names loaded;
    } cases[] = {
        // A macro data sheet that names two others: they are registered first.
        {"tricks.mds", {"emberfall_skills.cds", "emberfall_gear.cds", "tricks.mds"}},
        // A character sheet read as a data sheet.
        {"tamsin.chr", {"tamsin.chr"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.file);
        // The first case leaves three data sheets registered, which would otherwise be missing
        // from the file list of the second.
        freeAllGameSystems();
        LoadDataSheetLists lists = openLoadDataSheetLists();
        select(lists.files, test.file);
        EXPECT_TRUE(loadSelectedFile(lists));
        // Checked before the lists, so a load that went through with a complaint shows up as such.
        EXPECT_EQ(messages.texts(), Names{});
        EXPECT_EQ(lists.loaded.names, test.loaded);
        EXPECT_EQ(loadedDataSheetNames(), test.loaded);
        // The selection goes to the file that was asked for, even when others were loaded along
        // with it.
        EXPECT_EQ(selected(lists.loaded), test.file);
        // The data sheets pulled in by name must leave the file list too, not just the selected
        // one.
        for (const std::string& name : test.loaded)
            EXPECT_EQ(std::count(lists.files.names.begin(), lists.files.names.end(), name), 0);
        // Every data-sheet file but the include file, and the one written here.
        EXPECT_EQ(lists.files.names.size() + test.loaded.size(), std::size(kSamples));
    }
}

TEST_F(LoadDataSheetListsTest, AFailedLoadLeavesTheListsAsTheyWere) {
    // The text ends right after "cat", where a category name is due, so reading fails partway
    // through the file.
    std::ofstream("broken.cds") << "\"Data Sheet file v. 1\" gamesystem Emberfall cat\n";
    LoadDataSheetLists lists = openLoadDataSheetLists();
    select(lists.files, "broken.cds");
    const Names files = lists.files.names;
    EXPECT_FALSE(loadSelectedFile(lists));
    // The failure is reported once, and the selection stays so the user can see which file it was.
    EXPECT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(lists.files.names, files);
    EXPECT_EQ(selected(lists.files), "broken.cds");
    EXPECT_EQ(lists.loaded.names, Names{});
}

TEST_F(LoadDataSheetListsTest, UnloadNowPutsTheFileBackAndShiftReloadsIt) {
    ASSERT_TRUE(loadDataSheetFile("emberfall_skills.cds", "emberfall_skills.cds"));
    ASSERT_TRUE(loadDataSheetFile("emberfall_gear.cds", "emberfall_gear.cds"));
    LoadDataSheetLists lists = openLoadDataSheetLists();
    // Skills was loaded first and so stands above gear. Removing it tests that the selection
    // passes to the entry that moves up.
    select(lists.loaded, "emberfall_skills.cds");

    EXPECT_TRUE(unloadSelectedDataSheet(lists, false));
    EXPECT_EQ(loadedDataSheetNames(), Names{"emberfall_gear.cds"});
    EXPECT_EQ(lists.loaded.names, Names{"emberfall_gear.cds"});
    EXPECT_EQ(selected(lists.loaded), "emberfall_gear.cds");
    // Back in its sorted place, selected.
    EXPECT_EQ(lists.files.names, (Names{"emberfall_kits.cds", "emberfall_skills.cds",
                                        "emberfall_spells.mds", "tamsin.chr"}));
    EXPECT_EQ(selected(lists.files), "emberfall_skills.cds");

    // The number is copied because the reload replaces the record it is read from.
    const uint32_t serial = gameSystemList.front()->loadedDataSheets.front().serial;
    EXPECT_TRUE(unloadSelectedDataSheet(lists, true));
    EXPECT_EQ(lists.loaded.names, Names{"emberfall_gear.cds"});
    // A higher serial proves the data sheet was read again; the name alone would look the same if
    // nothing had happened.
    EXPECT_GT(gameSystemList.front()->loadedDataSheets.front().serial, serial);
    EXPECT_EQ(std::count(lists.files.names.begin(), lists.files.names.end(), "emberfall_gear.cds"),
              0);

    // A name the registry no longer holds is left alone.
    lists.loaded.names.push_back("gone.cds");
    select(lists.loaded, "gone.cds");
    EXPECT_FALSE(unloadSelectedDataSheet(lists, false));
    EXPECT_EQ(lists.loaded.names.back(), "gone.cds");
    EXPECT_EQ(messages.texts(), Names{});
}

TEST_F(LoadDataSheetListsTest, TheStartUpListIsWrittenOnCloseOnlyWhenEdited) {
    // The list ends at its first empty value, so "stale.cds" in the fourth place is never part of
    // it.
    writeStartupList({"emberfall_gear.cds", "emberfall_kits.cds", "", "stale.cds"});
    {
        // Loading and unloading alone write nothing.
        LoadDataSheetLists lists = openLoadDataSheetLists();
        select(lists.files, "emberfall_skills.cds");
        ASSERT_TRUE(loadSelectedFile(lists));
        ASSERT_TRUE(unloadSelectedDataSheet(lists, false));
        // Changes the settings behind the open lists, which still hold emberfall_kits.cds. If
        // closing wrote them back, that name would reappear.
        writeStartupList({"emberfall_gear.cds", "", "", "stale.cds"});
        closeLoadDataSheetLists(lists);
        EXPECT_EQ(storedStartupList(), (Names{"emberfall_gear.cds", "", "", "stale.cds"}));
    }
    {
        LoadDataSheetLists lists = openLoadDataSheetLists();
        select(lists.files, "emberfall_skills.cds");
        addToAlwaysLoaded(lists, lists.files);
        // Held already, in another case: nothing is added.
        lists.files.names.push_back("EMBERFALL_GEAR.CDS");
        select(lists.files, "EMBERFALL_GEAR.CDS");
        addToAlwaysLoaded(lists, lists.files);
        EXPECT_EQ(lists.always.names, (Names{"emberfall_gear.cds", "emberfall_skills.cds"}));
        // Adding selects the new entry; the refused duplicate afterwards does not move the
        // selection.
        EXPECT_EQ(selected(lists.always), "emberfall_skills.cds");
        // Closing writes the two entries and one empty value to end the list. The fourth value
        // lies beyond that and stays as it was.
        closeLoadDataSheetLists(lists);
        EXPECT_EQ(storedStartupList(),
                  (Names{"emberfall_gear.cds", "emberfall_skills.cds", "", "stale.cds"}));
        EXPECT_EQ(readStartupDataSheetList(),
                  (Names{"emberfall_gear.cds", "emberfall_skills.cds"}));
    }
    {
        // Removing every entry ends the list at its first value.
        LoadDataSheetLists lists = openLoadDataSheetLists();
        // The first line is selected on opening, so this removes gear and skills moves up into the
        // selection.
        removeSelectedAlwaysLoaded(lists);
        EXPECT_EQ(selected(lists.always), "emberfall_skills.cds");
        removeSelectedAlwaysLoaded(lists);
        EXPECT_EQ(lists.always.selected, -1);
        EXPECT_FALSE(loadDataSheetButtons(lists).removeAlwaysLoaded);
        closeLoadDataSheetLists(lists);
        // Just the first value is emptied. The second still holds its old name, but a reader stops
        // before reaching it.
        EXPECT_EQ(storedStartupList(), (Names{"", "emberfall_skills.cds", "", "stale.cds"}));
        EXPECT_EQ(readStartupDataSheetList(), Names{});
    }
}

// A folder of many files with many of them loaded is sorted out in passes
// that stay linear: a search per name would take minutes here.
TEST(LoadDataSheetListsSizeTest, ManyFilesAndLoadedDataSheets) {
    constexpr int kFiles = 60000;
    Names files;
    Names loaded;
    for (int i = 0; i < kFiles; ++i) {
        // Every even-numbered file is also loaded under a name in capitals, so the match must
        // ignore case. Half the files remain, starting with sheet1.cds.
        files.push_back("sheet" + std::to_string(i) + ".cds");
        if (i % 2 == 0)
            loaded.push_back("SHEET" + std::to_string(i) + ".CDS");
    }
    LoadDataSheetLists lists = makeLoadDataSheetLists(files, loaded, {});
    EXPECT_EQ(lists.files.names.size(), static_cast<std::size_t>(kFiles / 2));
    EXPECT_EQ(lists.files.names.front(), "sheet1.cds");

    // Adds the odd-numbered files to the loaded ones, so every file is now loaded and the file
    // list must end up empty with no selection.
    Names loadedNow = loaded;
    for (int i = 1; i < kFiles; i += 2)
        loadedNow.push_back("sheet" + std::to_string(i) + ".cds");
    takeLoadedDataSheets(lists, loadedNow);
    EXPECT_EQ(lists.files.names, Names{});
    EXPECT_EQ(lists.files.selected, -1);
    EXPECT_EQ(lists.loaded.names.size(), static_cast<std::size_t>(kFiles));
    // The loaded list follows the order it is given, so the last odd file, sheet59999.cds, comes
    // last.
    EXPECT_EQ(lists.loaded.names.back(), "sheet" + std::to_string(kFiles - 1) + ".cds");
}
