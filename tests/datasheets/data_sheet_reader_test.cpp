/*
 * Reads data sheets from sample files, from bytes in memory and from temporary files into the
 * program-wide gameSystemList, then checks what arrives in the Emberfall game system: items by
 * category, the category index, defines with their symbol table, option definitions and the list
 * of loaded sheets. A read gets a serial number that tags what it contributed, and removal goes by
 * that tag. Because the list is shared by the whole program, the fixture empties it before and
 * after a test, and the lookup helpers search it anew on each call instead of keeping pointers.
 */
#include "core/source_files.h"
#include "datasheets/data_sheet_format.h"
#include "datasheets/data_sheet_loading_view.h"
#include "datasheets/data_sheet_reader.h"
#include "datasheets/data_sheet_registry.h"
#include "datasheets/data_sheet_writer.h"
#include "datasheets/used_data_sheets.h"
#include "expr/symbol_table.h"
#include "scripts/script_run.h"
#include "sheet/item_find.h"
#include "sheetfile/sheet_reader.h"
#include "sheetformat/sheet_format.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"
#include "valuation/sheet_release.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Null until a data sheet of this game system has been loaded. The pointer does not survive
// freeAllGameSystems, so a test that reloads has to call this again.
GameSystemRecord* emberfall() {
    for (auto& record : gameSystemList)
        if (record->name == "Emberfall")
            return record.get();
    return nullptr;
}

DataSheetCategory* category(const char* name) {
    GameSystemRecord* gameSystem = emberfall();
    return gameSystem ? findGameSystemCategory(*gameSystem, name, true) : nullptr;
}

// Null when the game system, the category or the item is missing.
ItemRecord* item(const char* categoryName, const char* name) {
    DataSheetCategory* found = category(categoryName);
    return found ? findItemByName(found->firstItem.get(), name, true) : nullptr;
}

// Every record of the category, at every depth.
std::set<std::string> itemNames(const char* categoryName) {
    // Being a set, the result hides duplicates and order; tests that care about those use
    // chainNames or a multiset.
    std::set<std::string> names;
    // Heads of sibling chains still to be walked. Null heads are pushed as well, for records
    // without children, and fall straight through the inner loop.
    std::vector<const ItemRecord*> pending;
    if (DataSheetCategory* found = category(categoryName))
        pending.push_back(found->firstItem.get());
    while (!pending.empty()) {
        const ItemRecord* record = pending.back();
        pending.pop_back();
        for (; record; record = record->next.get()) {
            names.insert(textOrEmpty(record->name));
            pending.push_back(record->firstChild.get());
        }
    }
    return names;
}

// A data sheet read from bytes into the program-wide game systems.
bool readBytes(const std::string& bytes, const char* name, int32_t& serial) {
    // The serial is handed back for a failed read too, which lets a test check that nothing is
    // registered under it.
    return readSampleDataSheet(bytes, name, gameSystemList, true, serial);
}

// The binary form of a text sample, written by the data-sheet writer from a
// read into a private game system.
std::string binaryCopyOf(const std::string& name) {
    // Reading into a list of its own keeps this conversion from adding anything to gameSystemList,
    // so the later loads in the test start from an empty state.
    GameSystemList privateList;
    MemoryFileTarget input(readSampleFile(name));
    CharacterSheet record;
    record.kind = kSheetDataSheet;
    record.title = name;
    record.path = std::string(VELL_SAMPLES_DIR) + "/" + name;
    KeywordFileContext inputContext;
    inputContext.file = &input;
    int32_t serial = 0;
    int32_t level = 0;
    EXPECT_TRUE(readDataSheet(record, inputContext, privateList, serial, false, level));
    // Without a game system there are no categories to write; the failed expectation above has
    // already been recorded.
    if (!record.gameSystem)
        return {};
    std::unique_ptr<ItemRecord> categories;
    // The writer takes the categories as one chain of sublist records. Here end is the empty slot
    // for the next link, first the head and then the next pointer of the record just added, so the
    // order of the categories is kept without a special case for the first.
    std::unique_ptr<ItemRecord>* end = &categories;
    for (DataSheetCategory& category : record.gameSystem->categories) {
        *end = std::make_unique<ItemRecord>();
        (*end)->kind = kItemKindSublist;
        (*end)->name = category.name;
        setItemSortMode(**end, category.sortMode);
        (*end)->firstChild = std::move(category.firstItem);
        end = &(*end)->next;
    }
    MemoryFileTarget output;
    KeywordFileContext outputContext;
    outputContext.file = &output;
    outputContext.binary = true;
    EXPECT_TRUE(writeDataSheet(record, outputContext, DataSheetPageFormat{}, categories.get(),
                               *record.gameSystem));
    // Freed after writing, since the writer still needs both the sheet and its game system.
    freeCharacterSheetData(record);
    for (auto& gameSystem : privateList)
        freeGameSystemContents(*gameSystem);
    return output.takeBytes();
}

class DataSheetReaderTest : public testing::Test {
  protected:
    // Source-directory paths are formed with a backslash, which only
    // Windows reads as a separator: an empty source directory and the
    // samples as the working directory find the files everywhere.
    void SetUp() override {
        installCharacterSheetReader();
        freeAllGameSystems();
        // A program-wide switch, set here so that the level mismatch test gets its warning
        // whatever ran before.
        levelWarningsEnabled = true;
        // Has to be taken before useSourceDirectory changes the working directory, or TearDown
        // would have nowhere to return to.
        savedDirectory_ = fs::current_path();
        useSourceDirectory(VELL_SAMPLES_DIR);
    }
    void TearDown() override {
        freeAllGameSystems();
        fs::current_path(savedDirectory_);
    }
    // Tests may call this again for a directory of their own; TearDown restores the original
    // working directory in either case.
    void useSourceDirectory(const fs::path& directory) {
        shellDirectories().source.clear();
        shellDirectories().program.clear();
        fs::current_path(directory);
    }
    fs::path savedDirectory_;
    // Collects the messages raised while a test runs. Comparing texts() with an empty list shows
    // that a load went through without complaint, which its return value does not tell: a level
    // mismatch warns and still succeeds.
    MessageRecorder messages;
};

} // namespace

TEST_F(DataSheetReaderTest, SamplesFillTheMasterCategoriesTaggedWithTheirSerials) {
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_gear.cds", false))
        << testing::PrintToString(messages.texts());
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_skills.cds", false))
        << testing::PrintToString(messages.texts());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    GameSystemRecord* gameSystem = emberfall();
    ASSERT_NE(gameSystem, nullptr);
    ASSERT_EQ(gameSystem->loadedDataSheets.size(), 2u);
    const LoadedDataSheet& gear = gameSystem->loadedDataSheets.front();
    const LoadedDataSheet& skills = gameSystem->loadedDataSheets.back();
    EXPECT_EQ(gear.fileName, "emberfall_gear.cds");
    EXPECT_EQ(gear.helpFile, "emberfall.hlp");
    EXPECT_EQ(gear.level, 2);
    EXPECT_GT(gear.serial, 0u);
    EXPECT_GT(skills.serial, gear.serial);
    EXPECT_EQ(gameSystem->level, 2);

    // Sublists count as names too, so Weapons stands beside the items it contains.
    EXPECT_EQ(itemNames("Gear"),
              (std::set<std::string>{"Bedroll", "Dagger", "Fishing Kit", "Lantern", "Rope",
                                     "Short Sword", "Sling", "Weapons"}));
    // Expanded from the macros of the include file.
    EXPECT_EQ(itemNames("Skills"),
              (std::set<std::string>{"Archery", "Fishing", "Herbcraft", "Juggling", "Lore",
                                     "Starlore", "Swordplay"}));
    ItemRecord* swordplay = item("Skills", "Swordplay");
    ASSERT_NE(swordplay, nullptr);
    EXPECT_EQ(textOrEmpty(swordplay->costFormula), "x*4");
    EXPECT_EQ(textOrEmpty(swordplay->category), "Skills;Combat");
    // Records store the serial signed while the list of loaded sheets stores it unsigned, hence
    // the casts in these comparisons.
    EXPECT_EQ(swordplay->dataSheetSerial, static_cast<int32_t>(skills.serial));
    ItemRecord* rope = item("Gear", "Rope");
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->dataSheetSerial, static_cast<int32_t>(gear.serial));
    EXPECT_EQ(category("Gear")->sortMode, 1);
    // Indexed by category for the item selection.
    CategoryIterator iterator;
    // The call gives 1 when the index has items under the name and 0 when it has none. It only
    // sets up the iterator; the records come from categoryIndexNext.
    EXPECT_EQ(categoryIndexFirst(categoryIndexOf(*category("Skills")), "Lore", iterator), 1);

    // Defines of both, compiled into the game system's table.
    ASSERT_EQ(gameSystem->defines.size(), 3u);
    // Defines stand in load order: the first two belong to the gear sheet and the third to the
    // skills sheet.
    EXPECT_EQ(gameSystem->defines[0].name, "coinWeight");
    EXPECT_EQ(gameSystem->defines[0].dataSheetSerial, static_cast<int32_t>(gear.serial));
    EXPECT_EQ(gameSystem->defines[2].dataSheetSerial, static_cast<int32_t>(skills.serial));
    ASSERT_NE(gameSystem->symbolTable, nullptr);
    EXPECT_NE(findSymbol(*gameSystem->symbolTable, "skillCap"), nullptr);
    ASSERT_NE(gameSystem->optionDefinitions, nullptr);
    EXPECT_TRUE(gameSystem->optionDefinitions->isFolder());

    // Loaded once for the whole program.
    EXPECT_TRUE(loadDataSheetByName(nullptr, "EMBERFALL_GEAR.CDS", false));
    // File names match without regard to case, so the second request reports success but adds no
    // entry.
    EXPECT_EQ(gameSystem->loadedDataSheets.size(), 2u);
}

// The binary sample is the writer's form of the text sample; set
// VELL_UPDATE_SAMPLES=1 to write it again after either changes.
TEST_F(DataSheetReaderTest, BinarySampleHoldsWhatItsTextSourceHolds) {
    const std::string written = binaryCopyOf("emberfall_skills.cds");
    const std::string binaryName = "emberfall_skills_bin.cds";
    // The update comes before the comparison, and the temporary stream is closed at the end of its
    // statement, so the check below already reads the new bytes.
    if (const char* update = std::getenv("VELL_UPDATE_SAMPLES"); update && *update == '1')
        std::ofstream(std::string(VELL_SAMPLES_DIR) + "/" + binaryName, std::ios::binary)
            << written;
    EXPECT_EQ(readSampleFile(binaryName), written);

    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_skills.cds", false));
    const std::set<std::string> fromText = itemNames("Skills");
    const std::size_t definesFromText = emberfall()->defines.size();
    // The text version has to be gone before the binary one is read, or its records would satisfy
    // the checks below. Its item names and define count were saved for that reason.
    freeAllGameSystems();
    ASSERT_TRUE(loadDataSheetByName(nullptr, binaryName, false));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(itemNames("Skills"), fromText);
    EXPECT_EQ(emberfall()->defines.size(), definesFromText);
    ItemRecord* swordplay = item("Skills", "Swordplay");
    ASSERT_NE(swordplay, nullptr);
    EXPECT_EQ(textOrEmpty(swordplay->costFormula), "x*4");
}

TEST_F(DataSheetReaderTest, UnloadingRemovesOnlyThatDataSheetsContribution) {
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_gear.cds", false));
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_skills.cds", false));
    GameSystemRecord* gameSystem = emberfall();
    ASSERT_NE(gameSystem, nullptr);
    // Both names are matched without regard to case. The second call returns false because the
    // sheet is no longer loaded.
    EXPECT_TRUE(unloadDataSheet("emberfall", "Emberfall_Gear.cds"));
    EXPECT_FALSE(unloadDataSheet("Emberfall", "emberfall_gear.cds"));
    // The category and the shared sublist stay, empty.
    EXPECT_EQ(itemNames("Gear"), std::set<std::string>{"Weapons"});
    EXPECT_EQ(itemNames("Skills").size(), 7u);
    // Of three defines the two from the gear sheet are gone, and their names must vanish from the
    // compiled symbol table as well.
    ASSERT_EQ(gameSystem->defines.size(), 1u);
    EXPECT_EQ(findSymbol(*gameSystem->symbolTable, "coinWeight"), nullptr);
    // The root folder of the option definitions remains; just its contents leave with the sheet.
    EXPECT_EQ(gameSystem->optionDefinitions->firstChild, nullptr);
    CategoryIterator iterator;
    // Weapons is still a record in the tree, but no item is indexed under that category name any
    // longer.
    EXPECT_EQ(categoryIndexFirst(categoryIndexOf(*category("Gear")), "Weapons", iterator), 0);
    EXPECT_EQ(gameSystem->loadedDataSheets.size(), 1u);
}

TEST_F(DataSheetReaderTest, BadInputNamesFileAndLineAndLeavesTheGameSystemAsItWas) {
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_gear.cds", false));
    const std::string head = "\"Data Sheet file v. 1\"\ngamesystem Emberfall\n"
                             "cat Gear item Torch cost 1 end\n"
                             "options begin text Grade Rough end end\n"
                             "define var torchLight \"3\" end\n";
    // The message need only occur somewhere in the last text reported. The empty one therefore
    // matches anything, and the case with the unclosed quote just requires that something was
    // reported.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {head + "frobnicate\nend\n",
         "The file bad.cds is damaged and cannot be opened.\r\n\r\nImproper data sheet format "
         "(line 6, token: frobnicate)"},
        {head + "cat Gear item \"Broken cost 2\nend\n", ""},
        {head + "define var broken \"1+\" end\nend\n",
         "Error in definition 'broken' of data sheet bad.cds (line 6)"},
        {head, "The file bad.cds is damaged and cannot be opened.\r\n\r\nEnd missing (line 6)"},
        {"\"Data Sheet file v. 1\"\ndefine var x \"1\" end\ngamesystem Emberfall end\n",
         "Game system not specified for data sheet file bad.cds"},
        {"\"Data Sheet file v. 1\"\ntitle Nothing end\n",
         "Game system not specified for data sheet file bad.cds"},
        {"\"Data Sheet file v. 1\"\ngamesystem Emberfall version 254 end\n",
         "This datasheet (version 254) cannot be read by this version of the application (253)"},
        {"\"Filter file v. 1\"\n", "File bad.cds is not a data sheet file."},
        {"", "The data sheet bad.cds is empty."},
    };
    GameSystemRecord* gameSystem = emberfall();
    ASSERT_NE(gameSystem, nullptr);
    const std::set<std::string> gearBefore = itemNames("Gear");
    // The cases run one after another on the same game system with the gear sheet loaded, so
    // leftovers of one bad read would also upset the checks of the next.
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.text);
        messages.clear();
        int32_t serial = 0;
        EXPECT_FALSE(readBytes(bad.text, "bad.cds", serial));
        ASSERT_FALSE(messages.texts().empty());
        EXPECT_NE(messages.texts().back().find(bad.message), std::string::npos)
            << messages.texts().back();
        EXPECT_EQ(itemNames("Gear"), gearBefore);
        // The two defines are those of the gear sheet; torchLight from the failed read must not
        // raise the count.
        EXPECT_EQ(gameSystem->defines.size(), 2u);
        EXPECT_EQ(findSymbol(*gameSystem->symbolTable, "torchLight"), nullptr);
        EXPECT_EQ(findSymbol(*gameSystem->symbolTable, "broken"), nullptr);
        // A second tree beside the root would be the Grade option left behind.
        EXPECT_EQ(gameSystem->optionDefinitions->next, nullptr);
        EXPECT_EQ(gameSystem->loadedDataSheets.size(), 1u);
        EXPECT_EQ(findLoadedDataSheetBySerial(gameSystem, serial), nullptr);
    }
}

TEST_F(DataSheetReaderTest, SerialsRiseWithEveryReadFailedOrNot) {
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;
    EXPECT_TRUE(readBytes("\"Data Sheet file v. 1\"\ngamesystem Emberfall end\n", "a.cds", first));
    EXPECT_FALSE(readBytes("\"Data Sheet file v. 1\"\nnonsense\n", "b.cds", second));
    EXPECT_TRUE(readBytes("\"Data Sheet file v. 1\"\ngamesystem Emberfall end\n", "c.cds", third));
    EXPECT_GT(first, 0);
    // A failed read uses up its serial: if the first read gets n, the failed one gets n + 1 and
    // the next n + 2, so records of different reads cannot share a tag.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, second + 1);
    EXPECT_EQ(messages.texts().size(), 1u);
}

TEST_F(DataSheetReaderTest, LevelAboveTheGameSystemsIsLoadedWithAWarning) {
    int32_t serial = 0;
    ASSERT_TRUE(
        readBytes("\"Data Sheet file v. 1\"\ngamesystem Emberfall level 4 end\n", "a.cds", serial));
    ASSERT_TRUE(
        readBytes("\"Data Sheet file v. 1\"\ngamesystem Emberfall level 5 end\n", "b.cds", serial));
    // Two reads, one message: the first sheet brings the level to 4, and the second exceeds it
    // with 5 but is loaded all the same.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Level Mismatch");
    EXPECT_NE(messages.messages()[0].text.find("(5) is greater than the level of the data sheets "
                                               "already loaded (4)"),
              std::string::npos);
}

TEST_F(DataSheetReaderTest, CharacterSheetLoadsItsListsAsCategories) {
    int32_t serial = 0;
    // The bytes are a character sheet under a .cds name, so it is the content and not the
    // extension that decides how they are read.
    ASSERT_TRUE(readBytes(readSampleFile("tamsin.chr"), "tamsin.cds", serial));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(itemNames("Attributes"), (std::set<std::string>{"Might", "Agility", "Wits"}));
    EXPECT_EQ(itemNames("Skills"),
              (std::set<std::string>{"Swordplay", "Lore", "Herbcraft", "Starlore", "Juggling"}));
    // Starlore lies inside the sublist Lore, so the sublist is looked up first and the item among
    // its children.
    ItemRecord* starlore = nullptr;
    if (DataSheetCategory* skills = category("Skills"))
        if (ItemRecord* lore = findSublistByName(skills->firstItem.get(), "Lore"))
            starlore = findItemByName(lore->firstChild.get(), "Starlore", true);
    ASSERT_NE(starlore, nullptr);
    EXPECT_EQ(starlore->dataSheetSerial, serial);
    // As entries of a category the records must no longer be tied to the character sheet they were
    // read from: no automatic id, no owning sheet and no variable for the value.
    EXPECT_EQ(starlore->extras().autoId, 0);
    EXPECT_EQ(starlore->sheet, nullptr);
    EXPECT_EQ(starlore->valueVariable, nullptr);
}

TEST_F(DataSheetReaderTest, DataSheetsThatNameEachOtherLoadOnce) {
    const fs::path directory = fs::temp_directory_path() / "vell_data_sheet_cycle";
    // Clears what an interrupted earlier run may have left.
    fs::remove_all(directory);
    fs::create_directories(directory);
    std::ofstream(directory / "a.cds")
        << "\"Data Sheet file v. 1\" gamesystem Emberfall datafile b.cds end "
           "cat Gear item A cost 1 end end\n";
    std::ofstream(directory / "b.cds")
        << "\"Data Sheet file v. 1\" gamesystem Emberfall datafile a.cds end "
           "cat Gear item B cost 1 end end\n";
    useSourceDirectory(directory);
    // Reading a.cds starts b.cds, which asks for a.cds again. Without a mark for reads under way
    // this would go round without end.
    EXPECT_TRUE(loadDataSheetByName(nullptr, "a.cds", false));
    // b.cds takes a.cds, whose read is under way, as loaded.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(itemNames("Gear"), (std::set<std::string>{"A", "B"}));
    // The data sheet a.cds names is registered before a.cds itself.
    ASSERT_EQ(emberfall()->loadedDataSheets.size(), 2u);
    EXPECT_EQ(emberfall()->loadedDataSheets.front().fileName, "b.cds");
    // The directory is still the working directory at this point, and Windows does not remove one
    // that is in use.
    fs::current_path(savedDirectory_);
    fs::remove_all(directory);
}

namespace {

// The host's loading window for as long as it lives.
class RecordingView : public TestHost, public DataSheetLoadingView {
  public:
    void open(const std::string& name) override { calls.push_back("open " + name); }
    void setTitle(const std::string& title) override { calls.push_back("title " + title); }
    void setCopyright(const std::string&) override { calls.push_back("copyright"); }
    void setLogo(const std::string& name) override { calls.push_back("logo " + name); }
    void show() override { calls.push_back("show"); }
    void dispatchMessages() override {}
    // Notes the time left instead of sleeping, so the test takes no real time. A moment already
    // past gives zero or a negative duration.
    void waitUntil(std::chrono::steady_clock::time_point end) override {
        waits.push_back(end - std::chrono::steady_clock::now());
    }
    void close() override { calls.push_back("close"); }
    // One object serves as both host and view, so whoever asks the host for the loading window
    // gets this recorder.
    DataSheetLoadingView* dataSheetLoadingView() override { return this; }
    std::vector<std::string> calls;
    std::vector<std::chrono::steady_clock::duration> waits;
};

} // namespace

TEST_F(DataSheetReaderTest, OnlyTheFirstDataSheetOfAGameSystemWaitsForItsCopyright) {
    RecordingView view;
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_gear.cds", false));
    ASSERT_TRUE(loadDataSheetByName(nullptr, "emberfall_skills.cds", false));
    int32_t serial = 0;
    ASSERT_TRUE(readBytes("\"Data Sheet file v. 1\"\ngamesystem Emberfall cdelay 700 end\n",
                          "c.cds", serial));
    ASSERT_EQ(view.waits.size(), 3u);
    // The bounds are loose because some time passes between fixing the end and asking for it. The
    // gear sheet is the first of its game system and waits more than a second, the skills sheet
    // does not wait, and the third sheet waits because it sets cdelay 700 itself, of which more
    // than 300 ms must remain.
    EXPECT_GT(view.waits[0], std::chrono::milliseconds(1000));
    EXPECT_LE(view.waits[1], std::chrono::milliseconds(0));
    EXPECT_GT(view.waits[2], std::chrono::milliseconds(300));
    EXPECT_EQ(std::vector<std::string>(view.calls.begin(), view.calls.begin() + 4),
              (std::vector<std::string>{"open emberfall_gear.cds", "title Emberfall Gear",
                                        "copyright", "show"}));
    EXPECT_EQ(view.calls.back(), "close");
}

TEST_F(DataSheetReaderTest, WholeListSublistsLeaveWithTheirDataSheetSharedOnesStay) {
    int32_t first = 0;
    int32_t second = 0;
    ASSERT_TRUE(readBytes("\"Data Sheet file v. 1\" gamesystem Emberfall cat Gear "
                          "sublist Kit addwholelist memlist item Flint cat Gear end "
                          "sublist Packs memlist item Satchel cat Gear end end end\n",
                          "a.cds", first));
    ASSERT_TRUE(readBytes("\"Data Sheet file v. 1\" gamesystem Emberfall cat Gear "
                          "sublist Packs memlist item Basket cat Gear end end end\n",
                          "b.cds", second));
    EXPECT_EQ(itemNames("Gear"),
              (std::set<std::string>{"Kit", "Flint", "Packs", "Satchel", "Basket"}));
    removeDataSheetFromGameSystem(emberfall(), first);
    // Kit was added as a whole list and leaves together with Flint. Packs was given by both
    // sheets, so it loses Satchel but stays for Basket.
    EXPECT_EQ(itemNames("Gear"), (std::set<std::string>{"Packs", "Basket"}));
    // Nothing of the removed records stays in the index.
    CategoryIterator iterator;
    ASSERT_EQ(categoryIndexFirst(categoryIndexOf(*category("Gear")), "Gear", iterator), 1);
    std::set<std::string> indexed;
    // After categoryIndexFirst the loop receives the first match too, so it sees the complete
    // list. The index hands out plain pointers, so an entry for a removed record would point to
    // freed memory.
    for (ItemRecord* record = nullptr;
         categoryIndexNext(categoryIndexOf(*category("Gear")), iterator, record) == 1;)
        indexed.insert(textOrEmpty(record->name));
    EXPECT_EQ(indexed, std::set<std::string>{"Basket"});
    // A null game system must be accepted without effect; the test passes if the call returns.
    removeDataSheetFromGameSystem(nullptr, second);
}

namespace {

// Covers one level and does not descend into sublists. Unlike itemNames it shows order and
// duplicates.
std::string chainNames(const ItemRecord* first) {
    std::string text;
    for (const ItemRecord* record = first; record; record = record->next.get())
        text += (text.empty() ? "" : " ") + textOrEmpty(record->name);
    return text;
}

// Searches one chain by exact name and returns the first match, or null at the end of the chain.
const ItemRecord* recordNamed(const ItemRecord* first, std::string_view name) {
    while (first && textOrEmpty(first->name) != name)
        first = first->next.get();
    return first;
}

// Each chain counts from 0 on its own, so a sublist needs a separate call for its children.
bool positionsFollowChain(const ItemRecord* first) {
    int32_t position = 0;
    for (const ItemRecord* record = first; record; record = record->next.get())
        if (record->index != position++)
            return false;
    return true;
}

} // namespace

// Each later data sheet's items go in beside those loaded before: the
// category stays in order, a folder of a loaded name takes the new contents,
// of two equal names the lower priority leaves, positions follow the chain.
TEST_F(DataSheetReaderTest, LaterDataSheetsMergeIntoTheOrderOfALoadedCategory) {
    const std::string head = "\"Data Sheet file v. 1\" gamesystem Emberfall cat Gear ";
    int32_t serial = 0;
    // The items are deliberately out of order, Rope before Cord before Axe, so sorting is tested
    // within the first sheet as well as across sheets.
    ASSERT_TRUE(readBytes(head +
                              "item Rope cat Gear item Cord cat Gear priority 1 item Axe cat Gear "
                              "sublist Packs memlist item Satchel cat Gear item Pouch cat Gear "
                              "end item Torch cat Gear end end\n",
                          "a.cds", serial));
    ASSERT_TRUE(readBytes(head + "item Zither cat Gear item Cord cat Gear priority 2 item Bow cat "
                                 "Gear item Rope cat Gear sublist Tools memlist item Saw cat Gear "
                                 "item Hammer cat Gear end sublist Packs memlist item Basket cat "
                                 "Gear end item Anvil cat Gear end end\n",
                          "b.cds", serial));
    ASSERT_TRUE(readBytes(head + "item Crate cat Gear sublist Packs memlist item Bag cat Gear end "
                                 "end end\n",
                          "c.cds", serial));

    // Taken after the last read, because a merge can put a new record at the head, as Anvil does
    // here.
    const ItemRecord* first = category("Gear")->firstItem.get();
    // Rope appears twice since neither copy has a priority set and both stay, while the Cord of
    // priority 1 gave way to the one of priority 2.
    EXPECT_EQ(chainNames(first), "Anvil Axe Bow Cord Crate Packs Rope Rope Tools Torch Zither");
    EXPECT_TRUE(positionsFollowChain(first));
    const ItemRecord* packs = recordNamed(first, "Packs");
    ASSERT_NE(packs, nullptr);
    // The folder gathers the contents of three sheets in order: Pouch and Satchel from the first,
    // Basket from the second, Bag from the third.
    EXPECT_EQ(chainNames(packs->firstChild.get()), "Bag Basket Pouch Satchel");
    EXPECT_TRUE(positionsFollowChain(packs->firstChild.get()));
    ASSERT_NE(recordNamed(first, "Tools"), nullptr);
    EXPECT_EQ(chainNames(recordNamed(first, "Tools")->firstChild.get()), "Hammer Saw");
    EXPECT_EQ(itemPriority(*item("Gear", "Cord")), 2);

    // A multiset, so that a record indexed twice, or the replaced Cord still listed, would change
    // the counts.
    std::multiset<std::string> indexed;
    CategoryIterator iterator;
    ASSERT_EQ(categoryIndexFirst(categoryIndexOf(*category("Gear")), "Gear", iterator), 1);
    for (ItemRecord* record = nullptr;
         categoryIndexNext(categoryIndexOf(*category("Gear")), iterator, record) == 1;)
        indexed.insert(textOrEmpty(record->name)); // a freed record would fail here under ASan
    EXPECT_EQ(indexed.count("Cord"), 1u);
    // Nine items at the top level, the two Ropes included, four in Packs and two in Tools; the
    // folders themselves are not indexed under Gear.
    EXPECT_EQ(indexed.size(), 15u);
    EXPECT_TRUE(messages.texts().empty());
}
