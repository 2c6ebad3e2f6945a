/*
 * Checks the list of recently used files: how adding a path orders and limits it, how it is stored
 * under the keys File0, File1 and so on, and how a path is worded for the menu. The list keeps the
 * newest path first and holds at most eight. The settings tests run it against an in-memory
 * backend, with store() and stored() going through the same settings store as the list itself.
 */
#include "core/recent_files.h"

#include "core/memory_settings_backend.h"
#include "core/settings_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

// The last path added ends up at the front, so the entries come out in the reverse order of the
// argument.
RecentFileList listOf(const Paths& oldestFirst) {
    RecentFileList list;
    for (const std::string& path : oldestFirst)
        list.add(path);
    return list;
}

TEST(RecentFileList, AddingKeepsTheMostRecentFirst) {
    struct Case {
        const char* name;
        Paths added; // oldest first
        Paths expected;
    };
    // Paths are compared without regard to case, and the spelling stored first is kept. A listed
    // path leaves its old place before the limit applies, so adding "1" to a full list of eight
    // reorders it without losing an entry.
    const Case cases[] = {
        {"new paths go to the top", {"c:\\a.chr", "c:\\b.chr"}, {"c:\\b.chr", "c:\\a.chr"}},
        {"an empty path is ignored", {"c:\\a.chr", ""}, {"c:\\a.chr"}},
        {"a listed path moves up as it was stored",
         {"C:\\Work\\A.chr", "c:\\b.chr", "c:\\c.chr", "c:\\work\\a.CHR"},
         {"C:\\Work\\A.chr", "c:\\c.chr", "c:\\b.chr"}},
        {"the top entry added again stays alone", {"c:\\a.chr", "C:\\A.CHR"}, {"c:\\a.chr"}},
        {"a ninth file drops the oldest",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
         {"9", "8", "7", "6", "5", "4", "3", "2"}},
        {"a listed path does not drop anything from a full list",
         {"1", "2", "3", "4", "5", "6", "7", "8", "1"},
         {"1", "8", "7", "6", "5", "4", "3", "2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listOf(c.added).entries(), c.expected) << c.name;
}

class RecentFilesSettings : public testing::Test {
  protected:
    // Only the backend is replaced. The place the store reads from is left as it is, which does no
    // harm because every access here goes through that store.
    void SetUp() override { previous_ = &setSettingsBackend(backend_); }
    void TearDown() override { setSettingsBackend(*previous_); }

    std::string stored(int index) {
        SettingsBatch settings;
        return readSetting(settings, "Recent Files", "File" + std::to_string(index), "<none>", 300);
    }
    void store(int index, const char* path) {
        SettingsBatch settings;
        writeSetting(settings, "Recent Files", "File" + std::to_string(index), path);
    }

    MemorySettingsBackend backend_;
    SettingsBackend* previous_ = nullptr;
};

TEST_F(RecentFilesSettings, ReadingSkipsEmptyKeysAndReplacesTheList) {
    // Key 1 is empty and keys 2, 4, 5 and 6 do not exist. Both kinds of gap are closed up, while
    // the order of the keys is kept. Key 7 is the last of the eight.
    store(0, "c:\\a.chr");
    store(1, "");
    store(3, "c:\\d.chr");
    store(7, "c:\\h.chr");
    RecentFileList list = listOf({"c:\\old.chr"});
    list.read();
    EXPECT_EQ(list.entries(), (Paths{"c:\\a.chr", "c:\\d.chr", "c:\\h.chr"}));
}

TEST_F(RecentFilesSettings, WritingStoresTheEntriesAndLeavesLaterKeys) {
    store(2, "c:\\stale.chr");
    RecentFileList list = listOf({"c:\\a.chr", "c:\\b.chr"});
    list.write();
    // Writing also empties the list in memory, so it has to be read again before further use.
    EXPECT_TRUE(list.entries().empty());
    EXPECT_EQ(stored(0), "c:\\b.chr");
    EXPECT_EQ(stored(1), "c:\\a.chr");
    // Two entries touch File0 and File1 only, which is why the read below picks up this older path
    // as a third.
    EXPECT_EQ(stored(2), "c:\\stale.chr");

    list.read();
    EXPECT_EQ(list.entries(), (Paths{"c:\\b.chr", "c:\\a.chr", "c:\\stale.chr"}));
}

TEST(RecentFileDisplayText, LeavesOutTheCurrentDirectoryAndShowsAmpersands) {
    struct Case {
        const char* path;
        const char* currentDirectory;
        const char* expected;
    };
    // The directory is cut off only at a separator, so "D:\\workshop" does not count as inside
    // "D:\\work", while "D:\\" brings its own separator. Ampersands are doubled because a Windows
    // menu takes a single one as the mark of a shortcut letter.
    const Case cases[] = {
        {"D:\\work\\a.chr", "D:\\work", "a.chr"},
        {"D:\\work\\sub\\b.chr", "D:\\work", "sub\\b.chr"},
        {"D:\\workshop\\c.chr", "D:\\work", "D:\\workshop\\c.chr"},
        {"d:\\WORK\\a.chr", "D:\\work", "a.chr"},
        {"D:\\a.chr", "D:\\", "a.chr"},
        {"D:\\work\\a.chr", "", "D:\\work\\a.chr"},
        {"a.chr", "D:\\work", "a.chr"},
        {"D:\\R&D\\x&y.chr", "C:\\", "D:\\R&&D\\x&&y.chr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recentFileDisplayText(c.path, c.currentDirectory), c.expected)
            << c.path << " in " << c.currentDirectory;
}

TEST(RecentFileDisplayText, IsCutToTheLengthOfAMenuItem) {
    EXPECT_EQ(recentFileDisplayText(std::string(300, 'x'), "D:\\work"), std::string(254, 'x'));
    // The cut comes after the doubling: 200 ampersands become 400 and are then shortened to 254.
    EXPECT_EQ(recentFileDisplayText(std::string(200, '&'), "D:\\work"), std::string(254, '&'));
}

} // namespace
