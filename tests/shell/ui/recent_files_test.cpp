// The recent files in the File menus: listed as sheets open, offered again,
// kept in the settings between runs.
#include "core/recent_files.h"
#include "resources/resource.h"
#include "shell/ui/frame_window.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shell_state.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Opens sheets in a real frame and compares the recent-file entries of its File menu, the list
// behind them and the settings it is written to. recentFileEntries sends WM_INITMENU before
// reading the menu, so the frame can bring the entries up to date first, and returns them as
// MenuEntry values that compare whole. The fixture makes the samples directory current for each
// test, because the menu shows the bare name only for files in the current directory.
struct MenuEntry {
    UINT id;
    std::string text;
    bool grey;

    bool operator==(const MenuEntry&) const = default;
};

void PrintTo(const MenuEntry& entry, std::ostream* out) {
    *out << entry.id << " \"" << entry.text << "\"" << (entry.grey ? " grey" : "");
}

// An empty name gives the samples directory itself, which SetUp uses. The result is absolute, so
// it stays valid when the current directory changes.
std::string fullSamplePath(const char* name) {
    char full[MAX_PATH];
    GetFullPathNameA((std::string(VELL_SAMPLES_DIR) + "/" + name).c_str(), sizeof full, full,
                     nullptr);
    return full;
}

class RecentFilesTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        // Taken before anything else changes the directory, which belongs to the whole process and
        // would otherwise carry over into later tests.
        GetCurrentDirectoryA(sizeof previousDirectory_, previousDirectory_);
        SheetFrameTest::SetUp();
        SetCurrentDirectoryA(fullSamplePath("").c_str());
    }

    void TearDown() override {
        SheetFrameTest::TearDown();
        SetCurrentDirectoryA(previousDirectory_);
    }

    HWND openSample(const char* name) {
        std::string path = fullSamplePath(name);
        HWND window = nullptr;
        openFileByType(frame, path, name, window);
        pumpMessages();
        return window;
    }

    // The recent-file entries of the File menu the frame shows, as it would
    // be opened now.
    std::vector<MenuEntry> recentFileEntries() {
        HMENU bar = GetMenu(frame);
        SendMessageA(frame, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
        HMENU file = GetSubMenu(bar, 0);
        std::vector<MenuEntry> entries;
        for (int i = 0; i < GetMenuItemCount(file); ++i) {
            const UINT id = GetMenuItemID(file, i);
            // The range starts at the greyed placeholder's id and runs on through the numbered
            // entries. A submenu has no id: GetMenuItemID gives -1 for it, which as a UINT lies
            // above the range.
            if (id < IDM_RECENT_FILES || id > IDM_RECENT_FILE + kMaxRecentFiles)
                continue;
            char text[300] = "";
            GetMenuStringA(file, i, text, sizeof text, MF_BYPOSITION);
            entries.push_back({id, text, (GetMenuState(file, i, MF_BYPOSITION) & MF_GRAYED) != 0});
        }
        return entries;
    }

    char previousDirectory_[MAX_PATH] = "";
};

TEST_F(RecentFilesTest, WithNoRecentFilesTheFileMenuShowsAGreyedEntry) {
    EXPECT_EQ(recentFileEntries(),
              (std::vector<MenuEntry>{{IDM_RECENT_FILES, "Recent Files", true}}));
}

TEST_F(RecentFilesTest, OpenedSheetsAreListedMostRecentFirstAndOpenAgainFromTheMenu) {
    // The order matters: tamsin.chr is opened first, so it is pushed down to the second entry,
    // command IDM_RECENT_FILE + 1, when emberfall.cst follows.
    HWND character = openSample("tamsin.chr");
    ASSERT_NE(character, nullptr);
    ASSERT_NE(openSample("emberfall.cst"), nullptr);
    // The sheet menu is on the frame now; its File menu lists them as well.
    EXPECT_EQ(recentFileEntries(),
              (std::vector<MenuEntry>{{IDM_RECENT_FILE, "&1 emberfall.cst", false},
                                      {IDM_RECENT_FILE + 1, "&2 tamsin.chr", false}}));

    SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDM_RECENT_FILE + 1, 0), 0);
    pumpMessages();
    EXPECT_EQ(activeDocumentWindow(), character) << "the open window, not a second one";
    // Opening a listed file again must not add a duplicate, so the count stays at two.
    EXPECT_EQ(recentFileList().entries().size(), 2u);

    // An entry past the list does nothing.
    SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDM_RECENT_FILE + 5, 0), 0);
    pumpMessages();
    EXPECT_EQ(activeDocumentWindow(), character);
}

TEST_F(RecentFilesTest, EntriesOutsideTheCurrentDirectoryShowTheirPathAndAmpersands) {
    addRecentFile("C:\\R&D\\x.chr");
    const int thirdOfScreen = GetSystemMetrics(SM_CXSCREEN) / 3;
    // Three directories of 40 letters make a path of 134 characters, meant to be wider than a
    // third of the screen so that the menu has to shorten it.
    addRecentFile("C:\\" + std::string(40, 'a') + "\\" + std::string(40, 'b') + "\\" +
                  std::string(40, 'c') + "\\long.chr");
    std::vector<MenuEntry> entries = recentFileEntries();
    ASSERT_EQ(entries.size(), 2u);
    // The path added first comes second. Its ampersand is doubled because a menu would take a
    // single one as the mark of an access key and not show it.
    EXPECT_EQ(entries[1].text, "&2 C:\\R&&D\\x.chr");
    const std::string& shortened = entries[0].text;
    // Shortening keeps the drive and the file name and drops directories between them, so the test
    // looks at both ends and not at the exact text, which depends on font and screen.
    EXPECT_EQ(shortened.rfind("&1 C:\\", 0), 0u) << shortened;
    EXPECT_NE(shortened.find("...\\long.chr"), std::string::npos) << shortened;
    HDC dc = GetDC(frame);
    SIZE size{};
    // Skips the three characters of "&1 ", since the limit is on the path alone.
    GetTextExtentPoint32A(dc, shortened.c_str() + 3, static_cast<int>(shortened.size() - 3), &size);
    ReleaseDC(frame, dc);
    EXPECT_LE(size.cx, thirdOfScreen);
}

TEST_F(RecentFilesTest, TheListIsWrittenAtExitAndReadAtStart) {
    addRecentFile("C:\\a.chr");
    addRecentFile("C:\\b.chr");
    // Destroying the frame stands for the program's exit: it writes the list, newest as File0, and
    // empties it in memory. The empty list proves that the entries compared below were read from
    // the file.
    DestroyWindow(frame);
    char stored[MAX_PATH] = "";
    GetPrivateProfileStringA("Recent Files", "File0", "", stored, sizeof stored, iniPath().c_str());
    EXPECT_STREQ(stored, "C:\\b.chr");
    EXPECT_TRUE(recentFileList().entries().empty());

    readRecentFiles();
    EXPECT_EQ(recentFileList().entries(), (std::vector<std::string>{"C:\\b.chr", "C:\\a.chr"}));
    recentFileList().write();
}

} // namespace
