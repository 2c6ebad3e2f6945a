/*
 * Holds the behaviour checks shared by the settings backends, as free functions gathered in one
 * table of names and function pointers. A runner takes an entry from the table, prepares a store
 * with an open handle and calls the function, which writes through the store and reads back. Where
 * the ini file and the registry rightly differ, the case asks the store which one is in use and
 * picks the expected value. The last case ignores the handle and works on a temporary file of its
 * own.
 */
#include "settings_store_cases.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// An empty path stands for the registry, so a case can tell the two modes apart without being told
// by its runner.
bool iniMode(const SettingsStore& store) {
    return !store.iniPath().empty();
}

void roundTripKeepsEveryCharacter(SettingsStore& store, SettingsHandle handle) {
    ASSERT_TRUE(store.write(handle, "Preferences", "Editor", "notepad.exe"));
    EXPECT_EQ(store.read(handle, "Preferences", "Editor", "x", 260), "notepad.exe");
    ASSERT_TRUE(store.write(handle, "Preferences", "MakeBackups", "1"));
    EXPECT_EQ(store.read(handle, "Preferences", "MakeBackups", "", 64), "1");
    // A shorter text over a longer one shows that nothing of the old value stays behind it.
    ASSERT_TRUE(store.write(handle, "Preferences", "Editor", "vi"));
    EXPECT_EQ(store.read(handle, "Preferences", "Editor", "x", 260), "vi");
}

void missingSettingGivesTheDefaultCut(SettingsStore& store, SettingsHandle handle) {
    EXPECT_EQ(store.read(handle, "Nowhere", "Nothing", "fallback", 260), "fallback");
    // The size counts the terminating null: 5 leaves room for four characters, so the default
    // "fallback" comes back as "fall".
    EXPECT_EQ(store.read(handle, "Nowhere", "Nothing", "fallback", 5), "fall");
    EXPECT_EQ(store.read(handle, "Nowhere", "Nothing", "", 260), "");
}

void numbersAsDecimalText(SettingsStore& store, SettingsHandle handle) {
    EXPECT_EQ(store.readInt(handle, "Numbers", "Missing", 17), 17);
    ASSERT_TRUE(store.writeInt(handle, "Numbers", "Negative", -42));
    // Reading the number as text fixes the stored form as signed decimal digits, which a round
    // trip through readInt alone would not show.
    EXPECT_EQ(store.read(handle, "Numbers", "Negative", "", 64), "-42");
    EXPECT_EQ(store.readInt(handle, "Numbers", "Negative", 0), -42);
    ASSERT_TRUE(store.writeInt(handle, "Numbers", "Largest", 2147483647L));
    EXPECT_EQ(store.readInt(handle, "Numbers", "Largest", 0), 2147483647L);
    ASSERT_TRUE(store.write(handle, "Numbers", "Letters", "abc"));
    // Text that is present but starts with no number counts as 0, not as the default 5. In the
    // same way "12px" below gives 12, the digits before the first other character.
    EXPECT_EQ(store.readInt(handle, "Numbers", "Letters", 5), 0);
    ASSERT_TRUE(store.write(handle, "Numbers", "Trailing", "12px"));
    EXPECT_EQ(store.readInt(handle, "Numbers", "Trailing", 5), 12);
}

void emptyTextGivesTheDefaultNumber(SettingsStore& store, SettingsHandle handle) {
    ASSERT_TRUE(store.write(handle, "Numbers", "Empty", ""));
    EXPECT_EQ(store.readInt(handle, "Numbers", "Empty", 9), 9);
}

void sectionsWithBackslashes(SettingsStore& store, SettingsHandle handle) {
    ASSERT_TRUE(store.write(handle, "Printing\\Forms\\Letter", "Top", "12"));
    ASSERT_TRUE(store.write(handle, "Printing", "Top", "3"));
    EXPECT_EQ(store.read(handle, "Printing\\Forms\\Letter", "Top", "", 64), "12");
    EXPECT_EQ(store.read(handle, "Printing", "Top", "", 64), "3");
    // The section between the two has no setting of its own, and neither its parent's 3 nor its
    // child's 12 may show through.
    EXPECT_EQ(store.read(handle, "Printing\\Forms", "Top", "none", 64), "none");
}

void namesIgnoreCase(SettingsStore& store, SettingsHandle handle) {
    ASSERT_TRUE(store.write(handle, "Sort", "Order", "name"));
    EXPECT_EQ(store.read(handle, "SORT", "order", "", 64), "name");
}

void absentTextRemovesOrEmpties(SettingsStore& store, SettingsHandle handle) {
    ASSERT_TRUE(store.write(handle, "Preferences", "Gone", "value"));
    ASSERT_TRUE(store.write(handle, "Preferences", "Gone", nullptr));
    // The ini file loses the key; the registry keeps an empty text.
    EXPECT_EQ(store.read(handle, "Preferences", "Gone", "default", 64),
              iniMode(store) ? "default" : "");
}

void textLongerThanTheBuffer(SettingsStore& store, SettingsHandle handle) {
    ASSERT_TRUE(store.write(handle, "Preferences", "Long", "abcdefgh"));
    // The ini file cuts; the registry refuses the value and gives the default.
    EXPECT_EQ(store.read(handle, "Preferences", "Long", "def", 5), iniMode(store) ? "abcd" : "def");
    // Nine is the eight characters plus the terminating null, the smallest size that returns the
    // whole text in both modes.
    EXPECT_EQ(store.read(handle, "Preferences", "Long", "def", 9), "abcdefgh");
}

// Another ini file than the settings' own, as rule files are: names listed
// in file order, a removed key gone from the list, refused names unwritten.
void otherIniFileListsSectionsAndKeys(SettingsStore& store, SettingsHandle) {
    // Cases run in parallel processes: each its own file.
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("vell-other-" + std::to_string(std::random_device{}()) + ".ini"))
                                 .string();
    // A leftover file of the same name would spoil the next check, which expects no sections.
    std::filesystem::remove(file);
    EXPECT_TRUE(store.iniSectionNames(file).empty());
    ASSERT_TRUE(store.writeIni(file, "Zeta", "One", "1"));
    ASSERT_TRUE(store.writeIni(file, "Alpha", "Two", "2"));
    ASSERT_TRUE(store.writeIni(file, "Zeta", "Three", "3"));
    // Differs from the first entry only in case, so it replaces that value with "4" and adds
    // neither a section nor a key. The lists below keep the spelling that was written first.
    ASSERT_TRUE(store.writeIni(file, "zeta", "ONE", "4"));
    ASSERT_TRUE(store.writeIni(file, "Zeta", "Gone", "5"));
    ASSERT_TRUE(store.writeIni(file, "Zeta", "Gone", nullptr));
    // In an ini file a '=' would end the key early and a line break would start a new line, so
    // both writes fail. Alpha is listed below only because of its key Two.
    EXPECT_FALSE(store.writeIni(file, "Alpha", "Bad=Key", "6"));
    EXPECT_FALSE(store.writeIni(file, "Alpha", "Broken", "line\nbreak"));
    EXPECT_TRUE(store.iniFileExists(file));
    EXPECT_EQ(store.iniSectionNames(file), (std::vector<std::string>{"Zeta", "Alpha"}));
    EXPECT_EQ(store.iniKeys(file, "ZETA"), (std::vector<std::string>{"One", "Three"}));
    EXPECT_EQ(store.readIni(file, "Zeta", "one", "", 64), "4");
    EXPECT_TRUE(store.iniKeys(file, "Missing").empty());
    std::filesystem::remove(file);
}

} // namespace

const std::vector<SettingsCase>& settingsCases() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers, whatever order the source files are initialized in.
    static const std::vector<SettingsCase> cases = {
        {"RoundTripKeepsEveryCharacter", roundTripKeepsEveryCharacter},
        {"MissingSettingGivesTheDefaultCut", missingSettingGivesTheDefaultCut},
        {"NumbersAsDecimalText", numbersAsDecimalText},
        {"EmptyTextGivesTheDefaultNumber", emptyTextGivesTheDefaultNumber},
        {"SectionsWithBackslashes", sectionsWithBackslashes},
        {"NamesIgnoreCase", namesIgnoreCase},
        {"AbsentTextRemovesOrEmpties", absentTextRemovesOrEmpties},
        {"TextLongerThanTheBuffer", textLongerThanTheBuffer},
        {"OtherIniFileListsSectionsAndKeys", otherIniFileListsSectionsAndKeys},
    };
    return cases;
}
