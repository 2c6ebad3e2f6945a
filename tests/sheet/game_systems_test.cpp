/*
 * Checks the list of game systems and its stored counterpart, the numbered settings system0,
 * system1 and so on. findOrAddGameSystem works on a list alone, while registerGameSystem also
 * reads stored names into the global list and writes a new one to the next free number. The
 * fixture swaps in a counting memory backend and empties the global list around each test, so
 * neither real settings nor earlier tests take part.
 */
#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "sheet/game_systems.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

namespace {

// Counts what registration asks of the registry.
class CountingSettingsBackend : public MemorySettingsBackend {
  public:
    std::optional<std::string> readRegistry(SettingsHandle root,
                                            const std::string& subkey) override {
        // The call is counted and then passed on, so values behave just as in the plain memory
        // backend.
        ++reads;
        return MemorySettingsBackend::readRegistry(root, subkey);
    }
    bool writeRegistry(SettingsHandle root, const std::string& subkey,
                       const std::string& text) override {
        ++writes;
        return MemorySettingsBackend::writeRegistry(root, subkey, text);
    }
    int reads = 0;
    int writes = 0;
};

class GameSystemsTest : public testing::Test {
  protected:
    void SetUp() override {
        // setSettingsBackend returns the backend it replaces, which TearDown must put back before
        // backend_ is destroyed with the fixture.
        previous_ = &setSettingsBackend(backend_);
        // Settings have to go through the registry calls, as those are what the backend counts.
        settingsStore().useRegistry();
        gameSystemList.clear();
    }
    void TearDown() override {
        gameSystemList.clear();
        setSettingsBackend(*previous_);
    }
    std::string stored(int number) {
        SettingsBatch settings;
        // A number with nothing stored gives an empty string, which the tests use to show that no
        // name was written there.
        return readSetting(settings, "GameSystems", "system" + std::to_string(number), "", 24);
    }
    void store(int number, const char* name) {
        SettingsBatch settings;
        writeSetting(settings, "GameSystems", "system" + std::to_string(number), name);
    }

    CountingSettingsBackend backend_;
    SettingsBackend* previous_ = nullptr;
};

TEST_F(GameSystemsTest, RecordsAreFoundWithoutCaseAndCreatedAtTheHead) {
    GameSystemList list;
    GameSystemRecord* fantasy = findOrAddGameSystem("fantasy", list);
    ASSERT_NE(fantasy, nullptr);
    EXPECT_EQ(fantasy->index, -1);
    ASSERT_NE(fantasy->symbolTable, nullptr);
    // A record keeps its address while others are added, so the pointer can still be compared
    // after Space has gone in at the head.
    EXPECT_EQ(findOrAddGameSystem("FANTASY", list), fantasy);
    GameSystemRecord* space = findOrAddGameSystem("Space", list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front().get(), space);
    EXPECT_EQ(list.back().get(), fantasy);
}

TEST_F(GameSystemsTest, LongNamesAreCutAndStillFoundAgain) {
    GameSystemList list;
    GameSystemRecord* record = findOrAddGameSystem("A Very Long Game System Name", list);
    ASSERT_NE(record, nullptr);
    // The 28 characters are cut to 23. The look-up has to cut the name in the same way, or the
    // second call would add another record.
    EXPECT_EQ(record->name, "A Very Long Game System");
    EXPECT_EQ(findOrAddGameSystem("A Very Long Game System Name", list), record);
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(GameSystemsTest, AnEmptyNameGivesTheSharedEmptyRecord) {
    GameSystemList list;
    GameSystemRecord* empty = findOrAddGameSystem("", list);
    // The shared record has no symbol table and never joins the list.
    EXPECT_EQ(empty, &emptyGameSystem());
    EXPECT_EQ(empty->symbolTable, nullptr);
    EXPECT_TRUE(list.empty());
}

TEST_F(GameSystemsTest, ARecordWithoutTableGetsOneOnTheNextLookUp) {
    GameSystemList list;
    GameSystemRecord* record = findOrAddGameSystem("Fantasy", list);
    ASSERT_NE(record, nullptr);
    record->symbolTable.reset();
    EXPECT_EQ(findOrAddGameSystem("fantasy", list), record);
    EXPECT_NE(record->symbolTable, nullptr);
}

TEST_F(GameSystemsTest, RegisteringWritesANewNameAfterThoseStored) {
    store(0, "Alpha");
    store(1, "Beta");
    registerGameSystem("Gamma");
    EXPECT_EQ(stored(0), "Alpha");
    EXPECT_EQ(stored(1), "Beta");
    EXPECT_EQ(stored(2), "Gamma");
    EXPECT_EQ(gameSystemList.size(), 3u);
    // These look-ups would add a missing name, so the unchanged size afterwards proves that the
    // records were already there.
    for (const char* name : {"alpha", "beta", "gamma"})
        EXPECT_NE(findOrAddGameSystem(name, gameSystemList), nullptr);
    EXPECT_EQ(gameSystemList.size(), 3u);
}

TEST_F(GameSystemsTest, RegisteringAStoredOrKnownNameWritesNothing) {
    store(0, "Alpha");
    store(1, "Beta");
    registerGameSystem("BETA");
    EXPECT_EQ(stored(2), "");
    EXPECT_EQ(gameSystemList.size(), 2u);

    // Already in the list: the settings are not even read.
    store(1, "");
    // Slot 1 was emptied behind the list's back. Reading the settings again would find it free and
    // write the name there.
    registerGameSystem("beta");
    EXPECT_EQ(stored(1), "");
    registerGameSystem("");
    EXPECT_EQ(stored(1), "");
}

// Every template of a folder of game systems registers its own: the work
// grows with the names, not with their square.
TEST_F(GameSystemsTest, RegisteringManyNamesReadsEachStoredNameOnce) {
    constexpr int kNames = 20000;
    store(0, "Alpha");
    // Storing Alpha went through the same backend, so the counts start after it.
    backend_.reads = 0;
    backend_.writes = 0;
    for (int i = 0; i < kNames; ++i)
        registerGameSystem("System " + std::to_string(i));
    EXPECT_EQ(gameSystemList.size(), kNames + 1u);
    EXPECT_EQ(backend_.writes, kNames);
    // That is about two reads per registration, 40001 at most. Reading all stored names anew each
    // time would take some 200 million.
    EXPECT_LE(backend_.reads, 2 * kNames + 1);
    // Alpha holds number 0, so the last of the 20000 new names stands at 20000.
    EXPECT_EQ(stored(kNames), "System 19999");
    EXPECT_NE(gameSystemList.find("ALPHA"), nullptr);
}

// Another instance of the program stores names too: a new name goes after
// theirs, and theirs get records.
TEST_F(GameSystemsTest, NamesStoredMeanwhileAreMetBeforeWriting) {
    store(0, "Alpha");
    registerGameSystem("Beta");
    store(2, "Gamma");
    // Number 2 was free when Beta was written but is taken now. Registration has to read on from
    // there, give Gamma a record and put Delta at 3.
    registerGameSystem("Delta");
    EXPECT_EQ(stored(1), "Beta");
    EXPECT_EQ(stored(2), "Gamma");
    EXPECT_EQ(stored(3), "Delta");
    EXPECT_NE(gameSystemList.find("gamma"), nullptr);

    store(4, "Epsilon");
    // The name is met at number 4 before anything is written, so 5 stays empty and the list grows
    // by that one record.
    registerGameSystem("EPSILON");
    EXPECT_EQ(stored(5), "");
    EXPECT_EQ(gameSystemList.size(), 5u);
}

TEST_F(GameSystemsTest, NamesThatWouldReachOtherSettingsAreRefused) {
    // The backslash, line break and equals sign have a meaning in registry paths or settings text.
    // A name that is too long is refused here, whereas findOrAddGameSystem cuts it.
    for (const char* name :
         {"Evil\\Subkey", "Evil]\r\n[Other", "x=y", "A Name Much Longer Than Allowed"}) {
        MessageRecorder recorder;
        registerGameSystem(name);
        EXPECT_EQ(recorder.messages().size(), 1u) << name;
        EXPECT_EQ(stored(0), "") << name;
    }
    EXPECT_TRUE(gameSystemList.empty());
}

TEST_F(GameSystemsTest, CategoriesAreFoundWholeOrByPrefix) {
    GameSystemList list;
    GameSystemRecord* record = findOrAddGameSystem("Fantasy", list);
    ASSERT_NE(record, nullptr);
    for (const char* name : {"Skills", "Advantages", "Adventures"})
        record->categories.push_back(DataSheetCategory{name, 0});
    // Both Advantages and Adventures begin with "Adv"; the first in list order is returned, here
    // the second category.
    EXPECT_EQ(findGameSystemCategory(*record, "Adv", false),
              &*std::next(record->categories.begin()));
    EXPECT_EQ(findGameSystemCategory(*record, "Adv", true), nullptr);
    EXPECT_EQ(findGameSystemCategory(*record, "adventures", true), &record->categories.back());
    EXPECT_EQ(findGameSystemCategory(*record, "Spells", false), nullptr);
}

} // namespace
