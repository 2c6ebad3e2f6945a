// The registry of loaded data sheets over copies of the sample data sheets:
// loading a file again, the start-up list, Reload All, defines for the open
// sheets and the data sheets a character sheet names.

#include "core/settings_store.h"
#include "core/source_files.h"
#include "datasheets/data_sheet_loads.h"
#include "datasheets/data_sheet_reader.h"
#include "datasheets/data_sheet_registry.h"
#include "datasheets/data_sheet_registry_hooks.h"
#include "datasheets/used_data_sheets.h"
#include "expr/symbol_table.h"
#include "keywords/keyword_file_target.h"
#include "keywords/keyword_table.h"
#include "sheetfile/sheet_reader.h"
#include "sheetformat/sheet_format.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Loads, replaces, reloads and unloads data sheets through the process-wide game system list and
// checks what is left in it. The fixture moves the process into a temporary directory holding
// copied samples and installs hooks that count closes and hand out openSheets. The tests load
// files there, then read the outcome back through static helpers that walk gameSystemList and
// through the recorded messages. The list, the stored settings, the working directory and the
// static counters outlive a test, so SetUp and TearDown have to reset them in a fixed order.
TEST(GetFileNamePartTest, NameAfterTheLastSeparator) {
    const struct {
        const char* path;
        // A path ending in a separator has an empty name, while an empty path has no name at all,
        // so the two results must stay distinct.
        std::optional<std::string_view> name;
    } cases[] = {
        {"C:\\data\\gear.cds", "gear.cds"},
        {"data/sub\\gear.cds", "gear.cds"},
        {"C:gear.cds", "gear.cds"},
        {"gear.cds", "gear.cds"},
        {"\\gear.cds", "\\gear.cds"}, // the first character is not looked at
        {"C:\\data\\", ""},
        {"", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        const std::string_view path = test.path;
        const std::optional<std::string_view> name = getFileNamePart(path);
        EXPECT_EQ(name, test.name);
        if (name) { // a view into the path itself
            // Equal ends show that the name is the tail of the path's own buffer; a copy would
            // have equal text at another address. For "C:gear.cds" the name starts at offset 2 and
            // both ends lie at offset 10.
            EXPECT_EQ(name->data() + name->size(), path.data() + path.size());
        }
    }
}

class DataSheetRegistryTest : public testing::Test {
  protected:
    // Paths are formed with a backslash, which only Windows reads as a
    // separator: an empty source directory and the copies as the working
    // directory find the files everywhere.
    void SetUp() override {
        installCharacterSheetReader();
        // The registry is global, so whatever an earlier test loaded would otherwise show up in
        // the names, serials and item counts.
        freeAllGameSystems();
        savedDirectory_ = fs::current_path();
        // A run that ended before TearDown leaves its copies behind, and copy_file without an
        // overwrite option fails when the target exists.
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        for (const char* name :
             {"emberfall_gear.cds", "emberfall_skills.cds", "emberfall_macros.inc", "tamsin.chr"})
            fs::copy_file(fs::path(VELL_SAMPLES_DIR) / name, directory_ / name);
        // From here on relative names such as "emberfall_gear.cds" mean the copies, so a test can
        // delete or add files without touching the samples.
        fs::current_path(directory_);
        shellDirectories().source.clear();
        shellDirectories().program.clear();
        closes = 0;
        openSheets.clear();
        previousHooks_ = setDataSheetRegistryHooks({countClose, listOpenSheets});
    }
    void TearDown() override {
        // The hooks go back first: openSheets may still hold pointers to sheets that were local to
        // the test body and are already destroyed.
        setDataSheetRegistryHooks(previousHooks_);
        freeAllGameSystems();
        SettingsBatch settings;
        // Blanks the same three entries that the start-up list test writes, so that no later
        // preload finds them.
        for (int i = 0; i < 3; ++i)
            writeSetting(settings, "Data Sheets", "datasheet" + std::to_string(i), "");
        // The process has to leave the directory before it is removed, since Windows refuses to
        // delete a current directory.
        fs::current_path(savedDirectory_);
        fs::remove_all(directory_);
    }

    static void countClose() { ++closes; }
    static std::vector<CharacterSheet*> listOpenSheets() { return openSheets; }

    // Returns a pointer borrowed from the list, or null when no record has the name. Tests that
    // use the result unchecked rely on an earlier asserted load.
    static GameSystemRecord* gameSystem(std::string_view name) {
        for (auto& record : gameSystemList)
            if (record->name == name)
                return record.get();
        return nullptr;
    }
    // Lists the files of all game systems together, system by system and in the order each record
    // holds them, which is what the order checks compare.
    static std::vector<std::string> loadedNames() {
        std::vector<std::string> names;
        for (const auto& record : gameSystemList)
            for (const LoadedDataSheet& loaded : record->loadedDataSheets)
                names.push_back(loaded.fileName);
        return names;
    }
    // Walks in the same order as loadedNames, so the serial at an index belongs to the name at
    // that index.
    static std::vector<uint32_t> loadedSerials() {
        std::vector<uint32_t> serials;
        for (const auto& record : gameSystemList)
            for (const LoadedDataSheet& loaded : record->loadedDataSheets)
                serials.push_back(loaded.serial);
        return serials;
    }
    // The items of that name in the category, at every depth.
    static int countItems(const char* category, const char* name) {
        GameSystemRecord* emberfall = gameSystem("Emberfall");
        DataSheetCategory* found =
            emberfall ? findGameSystemCategory(*emberfall, category, true) : nullptr;
        int count = 0;
        // The stack holds heads of sibling chains, not single items. A missing game system or
        // category pushes one null head, which the inner loop skips, giving a count of 0.
        std::vector<const ItemRecord*> pending{found ? found->firstItem.get() : nullptr};
        while (!pending.empty()) {
            const ItemRecord* item = pending.back();
            pending.pop_back();
            for (; item; item = item->next.get()) {
                // The comparison yields 0 or 1 and is made on the text, because one side is a
                // string_view; two bare pointers would compare addresses.
                count += textOrEmpty(item->name) == std::string_view(name);
                pending.push_back(item->firstChild.get());
            }
        }
        return count;
    }
    // Binary mode keeps line ends as given on Windows too. The temporary stream closes at the end
    // of the statement, so the file is complete on return.
    static void writeFile(const char* name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }

    // Static because the hooks are static functions without a fixture object to reach; SetUp
    // therefore has to reset it for each test.
    static inline int closes = 0;
    // Borrowed pointers: the test body owns the sheets.
    static inline std::vector<CharacterSheet*> openSheets;
    const fs::path directory_ = fs::temp_directory_path() / "vell_data_sheet_registry";
    fs::path savedDirectory_;
    DataSheetRegistryHooks previousHooks_;
    MessageRecorder messages;
};

} // namespace

TEST_F(DataSheetRegistryTest, LoadingAFileAgainReplacesItsEarlierCopy) {
    ASSERT_TRUE(loadDataSheetFile("emberfall_gear.cds", "emberfall_gear.cds"));
    // at() throws on an empty list, which the assertion on the load rules out.
    const uint32_t first = loadedSerials().at(0);
    ASSERT_TRUE(loadDataSheetFile("emberfall_gear.cds", "emberfall_gear.cds"));
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"emberfall_gear.cds"});
    // The second load draws a new, higher serial and does not take over that of the copy it
    // replaces.
    EXPECT_GT(loadedSerials().at(0), first);
    // A count of 2 would mean that the first copy's items stayed in the master list.
    EXPECT_EQ(countItems("Gear", "Rope"), 1);
    EXPECT_EQ(gameSystem("Emberfall")->defines.size(), 2u);
    // Its lists point into the master lists.
    EXPECT_GE(closes, 2);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(DataSheetRegistryTest, StartUpListStopsAtTheFirstEmptyValue) {
    const struct {
        std::vector<const char*> values;
        std::vector<std::string> loaded;
        std::size_t messageCount;
    } cases[] = {
        {{"emberfall_gear.cds", "", "emberfall_skills.cds"}, {"emberfall_gear.cds"}, 0},
        // A failing load does not stop the list.
        {{"missing.cds", "emberfall_skills.cds"}, {"emberfall_skills.cds"}, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.values.front());
        // Without this the gear sheet of the first case would still be listed in the second.
        freeAllGameSystems();
        messages.clear();
        {
            // The inner scope ends the batch before preloadDataSheets reads the list.
            SettingsBatch settings;
            // All three entries are written each time, padded with empty values, so a shorter case
            // does not inherit entries from the one before.
            for (std::size_t i = 0; i < 3; ++i)
                writeSetting(settings, "Data Sheets", "datasheet" + std::to_string(i),
                             i < test.values.size() ? test.values[i] : "");
        }
        preloadDataSheets();
        EXPECT_EQ(loadedNames(), test.loaded);
        // Asserted, not just expected, because the first message is indexed below.
        ASSERT_EQ(messages.texts().size(), test.messageCount);
        if (test.messageCount) {
            EXPECT_EQ(messages.texts()[0], "Cannot open data sheet 'missing.cds'.");
        }
    }
}

TEST_F(DataSheetRegistryTest, ReloadAllKeepsTheOrderAndDropsWhatIsGone) {
    // Skills before gear is not alphabetical, so a reload that sorted the files would be noticed.
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_skills.cds", false));
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_gear.cds", false));
    GameSystemRecord* emberfall = gameSystem("Emberfall");
    // Put straight into the table, so no data sheet owns this variable and no file brings it back.
    ASSERT_NE(defineVariable(*emberfall->symbolTable, "stray", "1", nullptr, nullptr, nullptr),
              nullptr);
    const std::vector<uint32_t> before = loadedSerials();

    reloadAllDataSheets();
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(loadedNames(),
              (std::vector<std::string>{"emberfall_skills.cds", "emberfall_gear.cds"}));
    // The new serial of the first file is compared with the old serial of the last one: both old
    // serials are used up before the reload hands out new ones.
    EXPECT_GT(loadedSerials().at(0), before.at(1));
    EXPECT_EQ(countItems("Gear", "Rope"), 1);
    EXPECT_EQ(countItems("Skills", "Swordplay"), 1);
    // The game system's table starts anew: what no serial covered is gone.
    ASSERT_NE(emberfall->symbolTable, nullptr);
    EXPECT_EQ(findSymbol(*emberfall->symbolTable, "stray"), nullptr);
    EXPECT_NE(findSymbol(*emberfall->symbolTable, "coinWeight"), nullptr);

    // With one file gone, the reload must report it, drop its items and still load the file after
    // it.
    fs::remove("emberfall_skills.cds");
    reloadAllDataSheets();
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Cannot open data sheet 'emberfall_skills.cds'."});
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"emberfall_gear.cds"});
    EXPECT_EQ(countItems("Skills", "Swordplay"), 0);
    EXPECT_EQ(countItems("Gear", "Rope"), 1);
}

// A file name with a colon is Linux's alone: its name part is empty, so the
// read succeeds and the registering fails.
#ifndef _WIN32
TEST_F(DataSheetRegistryTest, FailedRegisteringTakesBackWhatTheReadMerged) {
    // Loaded first so that the game system already has items and defines of its own, which the
    // failing load must leave alone.
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_gear.cds", false));
    // Uses the same game system and category as the gear sheet, so Flint and flintSparks are
    // merged in among existing entries and have to be picked out again.
    writeFile("odd.cds:", "\"Data Sheet file v. 1\" gamesystem Emberfall level 2 cat Gear "
                          "item Flint cost 1 end define var flintSparks \"2\" end end\n");
    EXPECT_FALSE(loadDataSheetFile("odd.cds:", "odd.cds:"));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"'odd.cds:' is a bad data sheet name"});
    EXPECT_EQ(countItems("Gear", "Flint"), 0);
    EXPECT_EQ(countItems("Gear", "Rope"), 1);
    GameSystemRecord* emberfall = gameSystem("Emberfall");
    // The gear sheet brings two defines; a third would be flintSparks left behind.
    EXPECT_EQ(emberfall->defines.size(), 2u);
    EXPECT_EQ(findSymbol(*emberfall->symbolTable, "flintSparks"), nullptr);
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"emberfall_gear.cds"});
}
#endif

TEST_F(DataSheetRegistryTest, NewDefinesReachTheOpenSheetsOfTheirGameSystem) {
    CharacterSheet ownsCoinWeight;
    CharacterSheet other;
    CharacterSheet elsewhere;
    // The second name differs only in case and still has to match, while the third belongs to
    // another game system and must receive nothing.
    for (auto [sheet, name] : {std::pair{&ownsCoinWeight, "Emberfall"},
                               std::pair{&other, "EMBERFALL"}, std::pair{&elsewhere, "Duskmoor"}}) {
        sheet->gameSystemName = name;
        // Each sheet needs a table of its own, since a define that arrives is also entered there,
        // as the packLoad check shows.
        sheet->symbols = createSymbolTable();
        openSheets.push_back(sheet);
    }
    ownsCoinWeight.defines.push_back({kKeywordVar, "coinWeight", "5", false, 0});

    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_gear.cds", false));
    const auto names = [](const CharacterSheet& sheet) {
        std::vector<std::string> result;
        for (const DataSheetDefine& define : sheet.defines)
            result.push_back(define.name);
        return result;
    };
    // The name the sheet already had stays in its place with its own text, 5, and only the missing
    // packLoad is appended.
    EXPECT_EQ(names(ownsCoinWeight), (std::vector<std::string>{"coinWeight", "packLoad"}));
    EXPECT_EQ(ownsCoinWeight.defines[0].text, "5");
    EXPECT_EQ(names(other), (std::vector<std::string>{"coinWeight", "packLoad"}));
    EXPECT_NE(findSymbol(*other.symbols, "packLoad"), nullptr);
    EXPECT_EQ(names(elsewhere), std::vector<std::string>{});
}

TEST_F(DataSheetRegistryTest, ASheetLoadsTheDataSheetsItNamesOnce) {
    const std::string tamsin = readSampleFile("tamsin.chr");
    // Builds a new target and context on each call, so the second sheet is read from the start of
    // the same text.
    const auto readTamsin = [&tamsin](CharacterSheet& sheet) {
        MemoryFileTarget target(tamsin);
        KeywordFileContext context;
        context.file = &target;
        sheet.title = "tamsin.chr";
        sheet.path = "tamsin.chr";
        return readCharacterSheetFile(sheet, context);
    };
    // One expected list serves both for the sheet's record of use and for the registry, so the
    // load order must follow the order of use.
    const std::vector<std::string> named{"emberfall_skills.cds", "emberfall_gear.cds"};
    CharacterSheet first;
    ASSERT_TRUE(readTamsin(first)) << testing::PrintToString(messages.texts());
    EXPECT_EQ(first.usedDataSheets, named);
    EXPECT_EQ(loadedNames(), named);
    // It keeps its own copies of the data sheets' defines: none is added.
    std::vector<std::string> defines;
    for (const DataSheetDefine& define : first.defines)
        if (define.dataSheetSerial == 0)
            defines.push_back(define.name);
    EXPECT_EQ(defines, (std::vector<std::string>{"hitPoints", "speed", "bonus", "ranks", "skillCap",
                                                 "coinWeight", "packLoad"}));
    // The list above took only defines with serial 0, so equal sizes mean that no define carries a
    // data sheet's serial.
    EXPECT_EQ(first.defines.size(), defines.size());
    const std::vector<uint32_t> serials = loadedSerials();

    // Loaded already: not read again, still recorded as used.
    CharacterSheet second;
    ASSERT_TRUE(readTamsin(second));
    EXPECT_EQ(second.usedDataSheets, named);
    // Unchanged serials prove that nothing was read again, because a repeated load would have
    // drawn new ones.
    EXPECT_EQ(loadedSerials(), serials);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(DataSheetRegistryTest, UnloadAllEmptiesTheGameSystemsButKeepsTheirRecords) {
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_skills.cds", false));
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_gear.cds", false));
    GameSystemRecord* emberfall = gameSystem("Emberfall");
    ASSERT_NE(emberfall, nullptr);
    // An open sheet points at its game system.
    CharacterSheet sheet;
    // A raw pointer: it would dangle if unloading destroyed the record, hence the check below that
    // the same address is still listed.
    sheet.gameSystem = emberfall;
    const std::size_t gameSystems = gameSystemList.size();

    unloadAllDataSheets();
    EXPECT_GE(closes, 1);
    EXPECT_EQ(loadedNames(), std::vector<std::string>{});
    EXPECT_EQ(gameSystemList.size(), gameSystems);
    EXPECT_EQ(gameSystem("Emberfall"), sheet.gameSystem);
    // The table is gone until the next load creates one, so code that runs after an unload has to
    // allow for null.
    EXPECT_EQ(emberfall->symbolTable, nullptr);
    EXPECT_TRUE(emberfall->categories.empty());
    EXPECT_TRUE(emberfall->defines.empty());
    // With nothing loaded the level is -1; loading the gear sheet again raises it to 2.
    EXPECT_EQ(emberfall->level, -1);

    // A fresh load fills it as a new record.
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_gear.cds", false));
    EXPECT_EQ(gameSystem("Emberfall"), emberfall);
    EXPECT_EQ(countItems("Gear", "Rope"), 1);
    EXPECT_EQ(emberfall->level, 2);
    EXPECT_NE(findSymbol(*emberfall->symbolTable, "coinWeight"), nullptr);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}
