// Directory searches, file lists and drive directories against the system.
#include "core/ui/file_search.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds a directory with two ordinary files, a read-only one and a subdirectory, so that the
// attribute masks have something to tell apart. The process id in its name keeps runs at the same
// time from sharing it.
class FileSearch : public testing::Test {
  protected:
    void SetUp() override {
        char base[MAX_PATH];
        GetTempPathA(sizeof base, base);
        directory_ = std::string(base) + "vellsearch" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(directory_.c_str(), nullptr);
        // Creates empty files and closes them at once; a handle left open without sharing would
        // block later access and deletion.
        for (const char* name : {"README.TXT", "hero.chr", "Long File Name.chr"})
            CloseHandle(CreateFileA((directory_ + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, 0, nullptr));
        SetFileAttributesA((directory_ + "\\hero.chr").c_str(), FILE_ATTRIBUTE_READONLY);
        CreateDirectoryA((directory_ + "\\SUBDIR").c_str(), nullptr);
    }
    void TearDown() override {
        // DeleteFileA refuses a read-only file, and a file left behind would keep the directory
        // from being removed.
        SetFileAttributesA((directory_ + "\\hero.chr").c_str(), FILE_ATTRIBUTE_NORMAL);
        for (const char* name : {"README.TXT", "hero.chr", "Long File Name.chr"})
            DeleteFileA((directory_ + "\\" + name).c_str());
        RemoveDirectoryA((directory_ + "\\SUBDIR").c_str());
        RemoveDirectoryA(directory_.c_str());
    }

    // Walks the matches through one search object, which carries the state from the first call to
    // the next. Enumeration order depends on the file system, so the names are sorted by byte
    // value, which puts "Long File Name.chr" before "hero.chr".
    std::vector<std::string> search(const char* pattern, DWORD mask) const {
        std::vector<std::string> names;
        MatchingFileSearch search;
        for (bool found = findFirstMatchingFile(directory_ + "\\" + pattern, mask, search); found;
             found = findNextMatchingFile(search))
            names.push_back(search.entry().cFileName);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string directory_;
};

TEST_F(FileSearch, MaskFiltersEntries) {
    // Mask 0 still gives the read-only hero.chr. A nonzero mask narrows the result to entries with
    // that attribute, so README.TXT is missing from both masked searches.
    EXPECT_EQ(search("*.chr", 0), (std::vector<std::string>{"Long File Name.chr", "hero.chr"}));
    EXPECT_EQ(search("*", FILE_ATTRIBUTE_DIRECTORY),
              (std::vector<std::string>{".", "..", "SUBDIR"}));
    EXPECT_EQ(search("*", FILE_ATTRIBUTE_READONLY), std::vector<std::string>{"hero.chr"});
    EXPECT_TRUE(search("*.none", 0).empty());
}

TEST_F(FileSearch, ExistsTakesPatterns) {
    EXPECT_TRUE(fileExists(directory_ + "\\*.chr"));
    // The file was created as README.TXT, so this also checks that case does not matter.
    EXPECT_TRUE(fileExists(directory_ + "\\readme.txt"));
    EXPECT_FALSE(fileExists(directory_ + "\\*.prt"));
}

TEST_F(FileSearch, ListsShowShortNamesInLowerCase) {
    HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD | LBS_SORT, 0, 0, 100, 200, parent,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(list, nullptr);
    // LB_DIR tells the function that it is filling a list box.
    fillListWithFiles(list, LB_DIR, directory_ + "\\*.*", 0);
    std::vector<std::string> names;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[MAX_PATH];
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        names.push_back(text);
    }
    DestroyWindow(parent);
    // README.TXT and SUBDIR, all capitals and short, appear with just the first letter large,
    // while a long name keeps its own case. Membership is tested instead of the whole list, which
    // may hold other entries.
    EXPECT_NE(std::find(names.begin(), names.end(), "Readme.txt"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Long File Name.chr"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Subdir"), names.end());
}

// Drive 0 means the current drive and 1 to 26 mean A to Z, so 3 is C and 27 is out of range. The
// test relies on the drives C and Z, which a usual Wine setup has.
TEST(DriveDirectory, ProcessStaysWhereItWas) {
    char before[MAX_PATH];
    GetCurrentDirectoryA(sizeof before, before);
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\windows"));
    auto current = getDriveDirectory(0);
    ASSERT_TRUE(current);
    EXPECT_STREQ(current->c_str(), "C:\\windows");
    auto zDrive = getDriveDirectory(26);
    ASSERT_TRUE(zDrive);
    // Just the root is compared, as the directory current on Z depends on the environment.
    EXPECT_EQ(zDrive->substr(0, 3), "Z:\\");
    auto cDrive = getDriveDirectory(3);
    ASSERT_TRUE(cDrive);
    EXPECT_STREQ(cDrive->c_str(), "C:\\windows");
    // Asking about Z must not leave the process on that drive.
    char after[MAX_PATH];
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, "C:\\windows");
    EXPECT_FALSE(getDriveDirectory(27));
    SetCurrentDirectoryA(before);
}

} // namespace
