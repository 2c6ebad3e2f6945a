#include "settings_store_cases.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

bool iniMode(const SettingsStore& store) {
    return !store.iniPath().empty();
}

void roundTripKeepsEveryCharacter(SettingsStore& store, SettingsHandle handle) {
    ASSERT_TRUE(store.write(handle, "Preferences", "Editor", "notepad.exe"));
    EXPECT_EQ(store.read(handle, "Preferences", "Editor", "x", 260), "notepad.exe");
    ASSERT_TRUE(store.write(handle, "Preferences", "MakeBackups", "1"));
    EXPECT_EQ(store.read(handle, "Preferences", "MakeBackups", "", 64), "1");
    ASSERT_TRUE(store.write(handle, "Preferences", "Editor", "vi"));
    EXPECT_EQ(store.read(handle, "Preferences", "Editor", "x", 260), "vi");
}

void missingSettingGivesTheDefaultCut(SettingsStore& store, SettingsHandle handle) {
    EXPECT_EQ(store.read(handle, "Nowhere", "Nothing", "fallback", 260), "fallback");
    EXPECT_EQ(store.read(handle, "Nowhere", "Nothing", "fallback", 5), "fall");
    EXPECT_EQ(store.read(handle, "Nowhere", "Nothing", "", 260), "");
}

void numbersAsDecimalText(SettingsStore& store, SettingsHandle handle) {
    EXPECT_EQ(store.readInt(handle, "Numbers", "Missing", 17), 17);
    ASSERT_TRUE(store.writeInt(handle, "Numbers", "Negative", -42));
    EXPECT_EQ(store.read(handle, "Numbers", "Negative", "", 64), "-42");
    EXPECT_EQ(store.readInt(handle, "Numbers", "Negative", 0), -42);
    ASSERT_TRUE(store.writeInt(handle, "Numbers", "Largest", 2147483647L));
    EXPECT_EQ(store.readInt(handle, "Numbers", "Largest", 0), 2147483647L);
    ASSERT_TRUE(store.write(handle, "Numbers", "Letters", "abc"));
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
    EXPECT_EQ(store.read(handle, "Preferences", "Long", "def", 9), "abcdefgh");
}

} // namespace

const std::vector<SettingsCase>& settingsCases() {
    static const std::vector<SettingsCase> cases = {
        {"RoundTripKeepsEveryCharacter", roundTripKeepsEveryCharacter},
        {"MissingSettingGivesTheDefaultCut", missingSettingGivesTheDefaultCut},
        {"NumbersAsDecimalText", numbersAsDecimalText},
        {"EmptyTextGivesTheDefaultNumber", emptyTextGivesTheDefaultNumber},
        {"SectionsWithBackslashes", sectionsWithBackslashes},
        {"NamesIgnoreCase", namesIgnoreCase},
        {"AbsentTextRemovesOrEmpties", absentTextRemovesOrEmpties},
        {"TextLongerThanTheBuffer", textLongerThanTheBuffer},
    };
    return cases;
}
