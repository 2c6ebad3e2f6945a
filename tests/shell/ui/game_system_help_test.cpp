// Game System Contents, Tutorial and Selection Rules from the frame with no
// sheet open: the help-file list, the game-system list chosen from ".gsi"
// descriptions, and the game-system chooser.

#include "core/preferences.h"
#include "core/source_files.h"
#include "dialogs/ui/sheet_window_state.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/shell/ui/shell_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The help-file list, the game-system list and the chooser are all read through this one control
// ID.
constexpr int kChoiceList = 100;

std::string caption(HWND window) {
    return windowText(window);
}

class GameSystemHelpTest : public ShellFrameTest {
  protected:
    static void SetUpTestSuite() { setUpShell(); }
    void SetUp() override {
        openFrame(0, 0, 800, 600);
        char temporary[MAX_PATH];
        GetTempPathA(sizeof temporary, temporary);
        folder_ = std::string(temporary) + "vell_gsi_ui";
        // An aborted earlier run may have left files behind, and these would show up as extra
        // lines in the lists.
        removeFolder();
        CreateDirectoryA(folder_.c_str(), nullptr);
        // The help commands look for their files in the source directory, so each test starts from
        // an empty one and adds just what it needs.
        shellDirectories().source = folder_;
    }
    void TearDown() override {
        closeFrame();
        removeFolder();
    }

    // The file stays empty, as the list offers files by name. CREATE_ALWAYS also empties a file
    // that already exists.
    void touch(const std::string& name) {
        HANDLE file = CreateFileA(joinPath(folder_, name).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        CloseHandle(file);
    }

    // Writes a ".gsi" description in ini form, creating it on the first write. The path has to be
    // complete, because the profile functions look for a bare name in the Windows directory.
    void describe(const std::string& name, const char* gameSystem, const char* helpFile) {
        const std::string path = joinPath(folder_, name);
        WritePrivateProfileStringA("Configuration", "GameSystem", gameSystem, path.c_str());
        WritePrivateProfileStringA("Help", "File", helpFile, path.c_str());
    }

    // The lines and the selected line of the dialog the command opens,
    // ended with Cancel.
    struct Shown {
        std::string caption;
        std::vector<std::string> lines;
        // LB_GETCURSEL gives -1 when nothing is selected, so -2 can only mean that no dialog was
        // ever read.
        int selected = -2;
    };
    // The first function sends the command and stays inside it while the modal dialog is up; the
    // second reads the dialog during that time. Both fill the same local by reference, which is
    // complete once probeModalDialog returns.
    Shown showFor(int command) {
        Shown shown;
        probeModalDialog(
            [&] {
                SendMessageA(frame, WM_COMMAND, command, 0);
                return 0;
            },
            [&](HWND dialog) {
                shown.caption = caption(dialog);
                shown.lines = listBoxLines(dialog, kChoiceList);
                shown.selected =
                    static_cast<int>(SendDlgItemMessageA(dialog, kChoiceList, LB_GETCURSEL, 0, 0));
                return IDCANCEL;
            });
        return shown;
    }

    std::string folder_;

  private:
    // Handles a flat folder only. Deleting the "." and ".." entries simply fails, and so does
    // every step when the folder does not exist; those failures are ignored on purpose.
    void removeFolder() {
        WIN32_FIND_DATAA found{};
        HANDLE search = FindFirstFileA(joinPath(folder_, "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do
                DeleteFileA(joinPath(folder_, found.cFileName).c_str());
            while (FindNextFileA(search, &found));
            // An open search handle can keep the directory in use, so it is closed before
            // RemoveDirectoryA.
            FindClose(search);
        }
        RemoveDirectoryA(folder_.c_str());
    }
};

TEST_F(GameSystemHelpTest, WithoutDescriptionsTheHelpFilesOfTheSourceFolderAreOffered) {
    touch("alpha.hlp");
    touch("beta.hlp");
    touch("notes.txt");
    const Shown shown = showFor(IDM_GAME_SYSTEM_CONTENTS);
    EXPECT_EQ(shown.caption, "Game System Contents");
    // Three files are there but only two lines are expected, so "notes.txt" must have been left
    // out.
    ASSERT_EQ(shown.lines.size(), 2u);
    // The comparison ignores case, so the test does not depend on the letters in which the file
    // system reports the name.
    EXPECT_EQ(lstrcmpiA(shown.lines[0].c_str(), "alpha.hlp"), 0) << shown.lines[0];
    EXPECT_EQ(shown.selected, 0);
}

TEST_F(GameSystemHelpTest, TheCurrentGameSystemIsSelectedByItsBeginning) {
    describe("a.gsi", "Emberfall", "ember.hlp");
    describe("b.gsi", "Ember Isles", "isles.hlp");
    describe("c.gsi", "Zeta", "zeta.hlp");
    describe("d.gsi", "Broken", "");
    preferences().gameSystem = "Emberfall";
    Shown shown = showFor(IDM_GAME_SYSTEM_TUTORIAL);
    EXPECT_EQ(shown.caption, "Game System Tutorial");
    // The list is sorted by game system, not by file: "Ember Isles" comes from b.gsi but precedes
    // "Emberfall", because a space sorts before "f". "Broken" is missing since its description
    // names no help file.
    EXPECT_EQ(shown.lines, (std::vector<std::string>{"Ember Isles", "Emberfall", "Zeta"}));
    EXPECT_EQ(shown.selected, 1);

    preferences().gameSystem = "Ember";
    EXPECT_EQ(showFor(IDM_GAME_SYSTEM_CONTENTS).selected, 0) << "the first that begins with it";
    preferences().gameSystem = "Other";
    // No line begins with "Other", so the selection falls back to the first line instead of being
    // empty.
    EXPECT_EQ(showFor(IDM_GAME_SYSTEM_CONTENTS).selected, 0);
}

// One description needs no dialog: its help file is looked for at once, and
// the one message says it is missing.
TEST_F(GameSystemHelpTest, OneDescriptionOpensItsHelpFileWithoutADialog) {
    describe("only.gsi", "Emberfall", "ember.hlp");
    MessageRecorder recorder;
    // The answer is set before the command, because the message box comes up while the command is
    // still being handled.
    recorder.answer(IDCANCEL);
    SendMessageA(frame, WM_COMMAND, IDM_GAME_SYSTEM_CONTENTS, 0);
    pumpMessages();
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_NE(recorder.texts()[0].find("ember.hlp"), std::string::npos) << recorder.texts()[0];
    EXPECT_EQ(findOpenDialog(), nullptr);
}

TEST_F(GameSystemHelpTest, SelectionRulesWithoutASheetChooseAGameSystem) {
    findOrAddGameSystem("Emberfall", gameSystemList);
    findOrAddGameSystem("Zeta", gameSystemList);
    const Shown shown = showFor(IDM_SELECTION_RULES);
    EXPECT_EQ(shown.caption, "Select Game System");
    // Searches for the two names instead of comparing the whole list, so their order and other
    // lines do not matter.
    EXPECT_NE(std::find(shown.lines.begin(), shown.lines.end(), "Emberfall"), shown.lines.end());
    EXPECT_NE(std::find(shown.lines.begin(), shown.lines.end(), "Zeta"), shown.lines.end());
}

// Every document window offers Game System Contents and Tutorial: those of
// files without a sheet choose the help as the frame does; the details
// window and the dialog editor open their sheet's help file, so they grey
// the two without one.
class GameSystemHelpMenusTest : public SheetFrameTest {
  protected:
    // Both entries must be enabled; one grey entry is enough to make this false.
    bool offered() {
        return enabled(IDM_GAME_SYSTEM_CONTENTS) && enabled(IDM_GAME_SYSTEM_TUTORIAL);
    }
};

TEST_F(GameSystemHelpMenusTest, EveryDocumentWindowOffersTheGameSystemsHelp) {
    for (const char* name :
         {"campaign.txt", "emberfall_gear.cds", "emberfall_spells.mds", "party.group"}) {
        ASSERT_NE(open(name), nullptr) << name;
        EXPECT_TRUE(offered()) << name;
    }
    HWND sheetWindow = open("tamsin.chr");
    ASSERT_NE(sheetWindow, nullptr);
    CharacterSheet* sheet = getWindowSheet(sheetWindow);
    // The checks below need a sheet that starts with a help file, so the sample is verified before
    // its name is cleared.
    ASSERT_EQ(sheet->helpFile, "emberfall.hlp");
    command(IDM_DETAILS);
    ASSERT_NE(detailsWindowOf(*sheet), nullptr);
    EXPECT_TRUE(offered()) << "details";
    // The change is made in the live sheet behind the open window, so the grey state has to follow
    // the sheet's present value, not the one at opening.
    sheet->helpFile.clear();
    EXPECT_FALSE(offered()) << "details of a sheet without a help file";

    // The details window is active at this point. The sheet window is brought back so that the
    // dialog editor command reaches it.
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(sheetWindow), 0);
    command(IDM_DIALOG_ITEM_PROPERTIES);
    EXPECT_FALSE(offered()) << "dialog editor of a sheet without a help file";
    sheet->helpFile = "emberfall.hlp";
    EXPECT_TRUE(offered()) << "dialog editor";
    command(IDM_DIALOG_ITEM_PROPERTIES);
}

} // namespace
