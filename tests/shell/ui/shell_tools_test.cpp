// The shell's tool windows in the real frame: the die roller, the tips
// window and the name finder.

#include "core/source_files.h"
#include "dialogs/ui/sheet_window_state.h"
#include "resources/resource.h"
#include "resources/shell_tools_ids.h"
#include "scripts/script_menus.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_list_record.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/name_file.h"
#include "shell/ui/die_roller.h"
#include "shell/ui/name_finder.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shortcut_window.h"
#include "shell/ui/shutdown.h"
#include "shell/ui/tips_window.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/shell/ui/shell_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

std::string iniValue(const char* section, const char* key) {
    char text[256];
    GetPrivateProfileStringA(section, key, "<none>", text, sizeof text,
                             ShellFrameTest::iniPath().c_str());
    return text;
}

// A null value removes the key, as WritePrivateProfileStringA defines it.
void writeIni(const char* section, const char* key, const char* value) {
    WritePrivateProfileStringA(section, key, value, ShellFrameTest::iniPath().c_str());
}

int comboCount(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0));
}

class ShellToolsTest : public ShellFrameTest {
  protected:
    static void SetUpTestSuite() { setUpShell(); }
    void SetUp() override {
        openFrame(0, 0, 800, 600);
        shellDirectories().source = VELL_SAMPLES_DIR;
    }
    void TearDown() override {
        // The tool windows go first, while the frame and the ini file are still there; closeFrame
        // destroys the one and deletes the other.
        destroyShortcutWindow();
        closeDieRoller();
        closeTipWindow();
        closeFrame();
    }

    HWND openDieRoller() {
        SendMessageA(frame, WM_COMMAND, IDM_DIE_ROLLER, 0);
        pumpMessages();
        return dieRollerWindow();
    }

    // IDOK is the roller's Roll command and leaves the window open, so one window can be rolled
    // repeatedly.
    void roll(HWND roller, const char* diceText) {
        SetDlgItemTextA(roller, IDC_DIE_TEXT, diceText);
        SendMessageA(roller, WM_COMMAND, IDOK, 0);
        pumpMessages();
    }
};

TEST_F(ShellToolsTest, DieRollerRollsAndKeepsOneHistoryEntryPerDiceText) {
    // Has to be in the file before the roller opens, so that the rolls make no sound.
    writeIni("Die Roller", "Play Sound Effects", "0");
    HWND roller = openDieRoller();
    ASSERT_NE(roller, nullptr);
    EXPECT_EQ(windowText(roller), "Die Roller");
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(roller, IDC_DIE_DISPLAY)));

    roll(roller, "2d6");
    int total = std::atoi(windowText(GetDlgItem(roller, IDC_DIE_RESULT)).c_str());
    // The roll is random, so only its bounds can be checked: two dice of six sides give 2 to 12.
    EXPECT_GE(total, 2);
    EXPECT_LE(total, 12);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(roller, IDC_DIE_COPY)));
    roll(roller, "2D6");
    EXPECT_EQ(comboCount(roller, IDC_DIE_TEXT), 1) << "the same without regard to case";
    roll(roller, "d20");
    EXPECT_EQ(comboCount(roller, IDC_DIE_TEXT), 2);
    // Three rolls have been made: the latest total stands in the edit field and the list holds the
    // two before it.
    EXPECT_EQ(comboCount(roller, IDC_DIE_RESULT), 2) << "the earlier results";

    // A die button rolls its caption without entering the history.
    SendMessageA(roller, WM_COMMAND, IDC_DIE_BUTTON_FIRST + 8, 0); // 4dF
    int fudge = std::atoi(windowText(GetDlgItem(roller, IDC_DIE_RESULT)).c_str());
    // Each of the four dice counts -1, 0 or 1, so the total lies between -4 and 4.
    EXPECT_GE(fudge, -4);
    EXPECT_LE(fudge, 4);
    EXPECT_EQ(comboCount(roller, IDC_DIE_TEXT), 2);

    // Close writes the history and the captions, and the frame destroys it.
    SendMessageA(roller, WM_COMMAND, IDCANCEL, 0);
    pumpMessages();
    EXPECT_EQ(dieRollerWindow(), nullptr);
    // The newest text is dieroll1. The "2D6" roll added no entry, and the earlier one kept its
    // spelling "2d6".
    EXPECT_EQ(iniValue("Die Roller", "dieroll1"), "d20");
    EXPECT_EQ(iniValue("Die Roller", "dieroll2"), "2d6");
    // The keys count from 1, so the button at offset 8 is saved as dierollbutton9.
    EXPECT_EQ(iniValue("Die Roller", "dierollbutton9"), "4dF");
    EXPECT_NE(iniValue("Die Roller", "Screen Position"), "<none>");

    // The history comes back with the next window.
    roller = openDieRoller();
    EXPECT_EQ(comboCount(roller, IDC_DIE_TEXT), 2);
    // The newest entry is also put in the edit field, ready to be rolled again.
    EXPECT_EQ(windowText(GetDlgItem(roller, IDC_DIE_TEXT)), "d20");
}

// Without a place of its own the roller first opens centred over the frame,
// not over the frame's menu bar at the screen's corner.
TEST_F(ShellToolsTest, DieRollerFirstOpensCentredOverTheFrame) {
    writeIni("Die Roller", "Screen Position", nullptr);
    // Moves the frame off the screen's corner, so that its centre is at 440, 330 and a roller
    // placed by the corner would be noticed.
    MoveWindow(frame, 40, 30, 800, 600, TRUE);
    HWND roller = openDieRoller();
    ASSERT_NE(roller, nullptr);
    RECT frameRect{}, rollerRect{};
    GetWindowRect(frame, &frameRect);
    GetWindowRect(roller, &rollerRect);
    // One pixel of tolerance, because halving an odd width or height rounds.
    EXPECT_NEAR((rollerRect.left + rollerRect.right) / 2, (frameRect.left + frameRect.right) / 2,
                1);
    EXPECT_NEAR((rollerRect.top + rollerRect.bottom) / 2, (frameRect.top + frameRect.bottom) / 2,
                1);
}

TEST_F(ShellToolsTest, WithoutShowRollsTheWindowNarrowsAndAScriptRollTurnsTheDisplayOn) {
    writeIni("Die Roller", "Play Sound Effects", "0");
    HWND roller = openDieRoller();
    RECT wide;
    GetWindowRect(roller, &wide);
    // The setting is changed while no roller is open, so the next one has to read it when it is
    // created.
    closeDieRoller();

    writeIni("Die Roller", "Show Rolls", "0");
    roller = openDieRoller();
    RECT narrow;
    GetWindowRect(roller, &narrow);
    EXPECT_LT(narrow.right - narrow.left, wide.right - wide.left);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(roller, IDC_DIE_DISPLAY)));

    std::string result;
    // A roll asked for by a script uses the window that is already open: the same handle now shows
    // the display, and the text given back equals the result on screen.
    openDieRollerWithDice("3d6", &result);
    EXPECT_FALSE(result.empty());
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(roller, IDC_DIE_DISPLAY)));
    EXPECT_EQ(windowText(GetDlgItem(roller, IDC_DIE_RESULT)), result);
    EXPECT_EQ(iniValue("Die Roller", "Show Rolls"), "0") << "only for this run";
}

TEST_F(ShellToolsTest, TipsWindowFollowsTheCurrentTip) {
    // The tip is set before the window exists, so the window has to take up the current tip when
    // it opens; the later calls change the text of the open window.
    setTipFromResource(3, 109);
    openTipsWindow();
    HWND tips = tipsWindow();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(windowText(GetDlgItem(tips, IDC_TIP_TEXT)).substr(0, 32),
              "To add new items to the list, ch");

    // Without a saved place it sits in the frame's bottom-right corner.
    RECT frameRect, tipsRect;
    GetWindowRect(frame, &frameRect);
    GetWindowRect(tips, &tipsRect);
    // The window keeps 8 pixels from the frame's right and bottom edges.
    EXPECT_EQ(tipsRect.right, frameRect.right - 8);
    EXPECT_EQ(tipsRect.bottom, frameRect.bottom - 8);

    setTipFromResource(1, 111);
    EXPECT_EQ(windowText(GetDlgItem(tips, IDC_TIP_TEXT)),
              "Use the keyboard to enter notes about your character.");
    EXPECT_EQ(currentTipHelpContext(), 111);
    // The list names are worked into the tip as a phrase, with a comma between the first two and
    // "and" before the last.
    setSheetTip({"Skills", "Equipment", "Spells"});
    EXPECT_NE(windowText(GetDlgItem(tips, IDC_TIP_TEXT)).find("Skills, Equipment and Spells lists"),
              std::string::npos);
    // A number with no tip text behind it shows an error text in the window and leaves no stale
    // tip there.
    setTipFromResource(99, kNoHelpContext);
    EXPECT_EQ(windowText(GetDlgItem(tips, IDC_TIP_TEXT)), "Error: Tip text is missing.");

    // Unticking the box keeps it from opening at the next start.
    CheckDlgButton(tips, IDC_TIP_AT_STARTUP, BST_UNCHECKED);
    // CheckDlgButton changes only the look of the box, so the click is sent as well. The setting
    // is written at once, before the window closes.
    SendMessageA(tips, WM_COMMAND, IDC_TIP_AT_STARTUP, 0);
    EXPECT_EQ(iniValue("Preferences", "ShowTipWindow"), "0");

    SendMessageA(tips, WM_COMMAND, IDCANCEL, 0);
    pumpMessages();
    EXPECT_EQ(tipsWindow(), nullptr);
    EXPECT_NE(iniValue("Tips", "Location"), "<none>");
}

// A click on the frame (a real one, through the X server) activates the frame
// and leaves the tips window it owns above it.
TEST_F(ShellToolsTest, TheTipsWindowStaysAboveTheFrameClickedBelowIt) {
    openTipsWindow();
    HWND tips = tipsWindow();
    ASSERT_NE(tips, nullptr);
    pumpMessages();
    RECT tipsRect;
    GetWindowRect(tips, &tipsRect);
    // The middle of the tips window, fixed before the click, so the same point of the screen is
    // tested before and after it.
    const POINT tipsMiddle{(tipsRect.left + tipsRect.right) / 2,
                           (tipsRect.top + tipsRect.bottom) / 2};
    // WindowFromPoint may return a control inside the tips window, so its children count as well.
    auto tipsShown = [&] {
        HWND under = WindowFromPoint(tipsMiddle);
        return under == tips || IsChild(tips, under);
    };
    EXPECT_TRUE(tipsShown());
    EXPECT_EQ(GetWindow(tips, GW_OWNER), frame);
    // The tips window has to be active at first; otherwise the frame being active later would
    // prove nothing about the click.
    EXPECT_EQ(GetActiveWindow(), tips);

    // Onto the frame's empty background, then a press and a release there.
    RECT client;
    GetWindowRect(shell.mdiClient, &client);
    INPUT click[3] = {};
    for (INPUT& input : click)
        input.type = INPUT_MOUSE;
    // Absolute mouse positions run from 0 to 65535 across the screen, whatever its size. On a
    // screen 1920 pixels wide, pixel 20 becomes 20 * 65535 / 1919 = 683.
    click[0].mi.dx = (client.left + 20) * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    click[0].mi.dy = (client.top + 20) * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    click[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, click, sizeof(INPUT));
    // SendInput only queues the events and their effect arrives later, so messages are pumped 80
    // times with pauses of 10 ms, at least about 0.8 seconds.
    for (int tries = 0; tries < 80; ++tries) {
        pumpMessages();
        Sleep(10);
    }
    EXPECT_EQ(GetActiveWindow(), frame) << "active: " << windowText(GetActiveWindow());
    EXPECT_TRUE(tipsShown());
    std::string order;
    // Walks the top-level windows from the top of the stacking order downwards. Windows other than
    // these two add nothing, so the text shows just their order and that each occurs once.
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT))
        order += window == tips ? "tips " : window == frame ? "frame " : "";
    EXPECT_EQ(order, "tips frame ");
}

TEST_F(ShellToolsTest, NameFinderListsTheNamesOfTheTickedAttributes) {
    // The sample names file is the default one, "first.nam".
    probeModalDialog(
        [&] { return showNameFinder(frame, 0); },
        [](HWND dialog) {
            EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_NAMES_FILE)), "first");
            HWND names = GetDlgItem(dialog, IDC_NAMES_LIST);
            // With no attribute ticked, IDOK lists the names unfiltered. The dialog stays open, so
            // the same command can be sent again after the selection changes.
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            EXPECT_EQ(SendMessageA(names, LB_GETCOUNT, 0, 0), 15) << "every name";
            // Each row carries a pointer to its name as item data, and the name is read from
            // there, not from the row's text.
            auto nameAt = [&](int index) {
                return std::string(
                    reinterpret_cast<const char*>(SendMessageA(names, LB_GETITEMDATA, index, 0)));
            };
            EXPECT_EQ(nameAt(0), "Aldric") << "sorted by name";
            EXPECT_EQ(nameAt(14), "Varek");
            // A typed letter selects the next name that starts with it.
            SendMessageA(names, WM_CHAR, 'k', 0);
            EXPECT_EQ(nameAt(static_cast<int>(SendMessageA(names, LB_GETCURSEL, 0, 0))), "Kessa");
            // Hillfolk (primary) and Female (secondary).
            HWND primary = GetDlgItem(dialog, IDC_NAMES_PRIMARY);
            HWND secondary = GetDlgItem(dialog, IDC_NAMES_SECONDARY);
            // LB_SETSEL takes the new state first and the row second, so this ticks row 1 of the
            // primary list and the next line row 0 of the secondary one.
            SendMessageA(primary, LB_SETSEL, TRUE, 1);
            SendMessageA(secondary, LB_SETSEL, TRUE, 0);
            // Tells the dialog of the change, which LB_SETSEL doesn't do.
            notifyDialog(dialog, IDC_NAMES_PRIMARY, LBN_SELCHANGE);
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            // A name has to fit the ticks of both lists, which cuts the 15 names down to two.
            EXPECT_EQ(SendMessageA(names, LB_GETCOUNT, 0, 0), 2) << "Dara and Gorra";
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_NAMES_NOTES)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_NAMES_PASTE)));
            return IDCANCEL;
        });
}

TEST_F(ShellToolsTest, AMissingNamesFileLeavesTheFinderEmpty) {
    // Replaces the default names file by one that doesn't exist, before the finder opens and looks
    // for it.
    writeIni(shell.mainSectionName.c_str(), "NameFile", "nowhere.nam");
    // Has to exist before the dialog opens, because the message about the file comes while the
    // finder is being shown.
    MessageRecorder recorder;
    probeModalDialog([&] { return showNameFinder(frame, 0); },
                     [](HWND dialog) {
                         // With no names to work on, the buttons that list, pick or describe them
                         // are disabled, but the dialog still opens and can be cancelled.
                         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
                         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_NAMES_RANDOM)));
                         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_NAMES_NOTES)));
                         return IDCANCEL;
                     });
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_NE(recorder.messages()[0].text.find("Can't open names file"), std::string::npos);
}

} // namespace

namespace {

// Returns the visible lines from top to bottom; those of a closed group are missing. LB_GETTEXT is
// given no buffer size, so a line has to fit in 128 characters with its terminator.
std::vector<std::string> shortcutLines(HWND window) {
    HWND list = GetDlgItem(window, 100);
    std::vector<std::string> lines;
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = "";
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

void clickShortcut(HWND window, const std::string& name) {
    HWND list = GetDlgItem(window, 100);
    // Starting at -1 searches from the first line. The whole line has to match, though without
    // regard to case.
    int index = static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(name.c_str())));
    // A missing line ends only this helper; the test that called it goes on.
    ASSERT_GE(index, 0) << name;
    SendMessageA(list, LB_SETCURSEL, index, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, and it is this notification that makes the window run
    // the entry.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(100, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
    pumpMessages();
}

TEST_F(ShellToolsTest, ShortcutWindowListsTheMainSectionAndRunsItsEntries) {
    writeIni("Die Roller", "Play Sound Effects", "0");
    SendMessageA(frame, WM_COMMAND, IDM_SHOW_SHORTCUTS, 0);
    HWND window = shortcutWindow();
    ASSERT_NE(window, nullptr);
    // Written when the window is shown, not at exit.
    EXPECT_EQ(iniValue("Shortcuts", "Show"), "1");
    RECT mdi;
    GetWindowRect(shell.mdiClient, &mdi);
    // Turns the screen rectangle into the frame's client coordinates, so the left edge tells how
    // much room the shortcuts take.
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&mdi), 2);
    EXPECT_EQ(mdi.left, 200) << "the window takes its width on the left";

    using Lines = std::vector<std::string>;
    EXPECT_EQ(shortcutLines(window),
              (Lines{"Files", "New Character...", "Open...", "Load Data Sheet...", "Tools",
                     "Die Roller", "Name Finder", "Tips", "Preferences", "Help"}));

    // A menu entry closes its group and remembers it; another click opens it.
    clickShortcut(window, "Files");
    // Closing "Files" hides its three entries but not its heading, so ten lines become seven.
    EXPECT_EQ(shortcutLines(window).size(), 7u);
    EXPECT_EQ(iniValue("Shortcuts\\MainStatus", "Files"), "0");
    clickShortcut(window, "Files");
    EXPECT_EQ(shortcutLines(window).size(), 10u);

    // A command entry sends its command to the frame.
    clickShortcut(window, "Die Roller");
    EXPECT_NE(dieRollerWindow(), nullptr);

    SendMessageA(frame, kMsgHideShortcuts, 0, 0);
    EXPECT_EQ(shortcutWindow(), nullptr);
    // Hiding the window clears the flag but keeps the width, and the document area moves back to
    // the frame's left edge.
    EXPECT_EQ(iniValue("Shortcuts", "Show"), "0");
    EXPECT_EQ(iniValue("Shortcuts", "Width"), "200");
    GetWindowRect(shell.mdiClient, &mdi);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&mdi), 2);
    EXPECT_EQ(mdi.left, 0);
}

// Compares whole lines, so a line that merely contains the text doesn't count.
bool listsLine(const std::vector<std::string>& lines, const char* line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The sheet window and a list window of Tamsin's sheet each show the
// sections of the game system's shortcut file that fit them, and their
// script entries run on her sheet; the last window gone, the main section.
TEST_F(ShellToolsTest, SheetWindowsShowTheirShortcutsAndScriptEntriesRunOnTheSheet) {
    SendMessageA(frame, WM_COMMAND, IDM_SHOW_SHORTCUTS, 0);
    HWND window = shortcutWindow();
    ASSERT_NE(window, nullptr);
    std::string path = std::string(VELL_SAMPLES_DIR) + "/tamsin.chr";
    HWND sheetWindow = nullptr;
    ASSERT_EQ(openFileByType(frame, path, "tamsin.chr", sheetWindow), 1);
    pumpMessages();
    CharacterSheet* sheet = getWindowSheet(sheetWindow);
    ASSERT_NE(sheet, nullptr);

    std::vector<std::string> lines = shortcutLines(window);
    EXPECT_TRUE(listsLine(lines, "Save")) << "the common Dialog section first";
    EXPECT_TRUE(listsLine(lines, "Ember Tools"));
    EXPECT_TRUE(listsLine(lines, "Rest"));
    // "Raise" belongs to the Skills list's shortcuts, so it serves as the sign of that section
    // below, as "Ember Tools" does for the sheet window's.
    EXPECT_FALSE(listsLine(lines, "Raise"));

    // openListWindow takes the position of the list in the sheet, which is looked up by name. It
    // stays -1 if the sheet has no such list.
    int skills = -1;
    for (int i = 0; i < sheet->listCount; ++i)
        if (sheet->lists[i].name == "Skills")
            skills = i;
    ASSERT_GE(skills, 0);
    ASSERT_EQ(openListWindow(*sheet, skills), 1);
    pumpMessages();
    lines = shortcutLines(window);
    EXPECT_TRUE(listsLine(lines, "Raise"));
    EXPECT_FALSE(listsLine(lines, "Ember Tools"));

    // The notes window offers what the sheet's first dialog does.
    ASSERT_NE(notesWindowOf(*sheet), nullptr);
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(notesWindowOf(*sheet)),
                 0);
    pumpMessages();
    lines = shortcutLines(window);
    EXPECT_TRUE(listsLine(lines, "Ember Tools"));
    EXPECT_FALSE(listsLine(lines, "Raise"));
    // Makes the list window the active one again, because "Count Skills" is an entry of its
    // section.
    ASSERT_EQ(openListWindow(*sheet, skills), 1);
    pumpMessages();

    MessageRecorder recorder;
    clickShortcut(window, "Count Skills");
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>{"Skills are counted at the next recalculation."});

    // A script entry naming an item of the sample's script menu runs that
    // item after the menu file's body, which names the leader.
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(sheetWindow), 0);
    // The shortcuts follow the active window, so the change has to be handled before "Roll Call"
    // can be found.
    pumpMessages();
    ASSERT_TRUE(listsLine(shortcutLines(window), "Roll Call"));
    loadScriptMenus(VELL_SAMPLES_DIR);
    // Drops the message of "Count Skills", so that the comparison below sees only what "Roll Call"
    // reports.
    recorder.clear();
    clickShortcut(window, "Roll Call");
    loadScriptMenus(std::string());
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>{"Roll call: Tamsin leads, marching order Close."});

    // With the sheet window left alone its section comes back; once it is
    // closed, the main shortcuts.
    for (HWND other = GetWindow(shell.mdiClient, GW_CHILD); other;) {
        // The next window is fetched before this one is destroyed, since a destroyed window can no
        // longer lead to its neighbour.
        HWND next = GetWindow(other, GW_HWNDNEXT);
        if (other != sheetWindow)
            SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(other), 0);
        other = next;
    }
    pumpMessages();
    ASSERT_TRUE(listsLine(shortcutLines(window), "Rest"));
    SendMessageA(sheetWindow, WM_CLOSE, 0, 0);
    pumpMessages();
    // No document window may be left, as an open one would bring its own shortcuts in place of the
    // main ones.
    ASSERT_EQ(GetWindow(shell.mdiClient, GW_CHILD), nullptr);
    EXPECT_TRUE(listsLine(shortcutLines(window), "Files")) << "the main shortcuts again";
    EXPECT_FALSE(listsLine(shortcutLines(window), "Rest"));
}

// A group window shows the main file's group shortcuts; the sample's web
// page entry opens the group's save dialog on its own filter; the group
// closed, the main shortcuts come back.
TEST_F(ShellToolsTest, AGroupWindowShowsTheGroupShortcutsWithTheirArguments) {
    SendMessageA(frame, WM_COMMAND, IDM_SHOW_SHORTCUTS, 0);
    HWND window = shortcutWindow();
    ASSERT_NE(window, nullptr);
    std::string path = std::string(VELL_SAMPLES_DIR) + "/party.group";
    HWND group = nullptr;
    ASSERT_EQ(openFileByType(frame, path, "party.group", group), 1);
    pumpMessages();
    // The whole list is compared, which also proves that no main shortcut stays while a group is
    // active.
    EXPECT_EQ(shortcutLines(window),
              (std::vector<std::string>{"Add Files...", "Open Files", "Save as Web Page..."}));
    std::string filter;
    probeModalDialog(
        [&] {
            // The click doesn't return until the modal dialog it opens has closed, so it runs
            // inside the probe, whose second function examines the dialog meanwhile.
            clickShortcut(window, "Save as Web Page...");
            return 0;
        },
        [&](HWND dialog) {
            EXPECT_EQ(windowText(dialog), "Group Filter Save");
            // Nothing has been chosen by hand, so the selected row is the one the shortcut's
            // argument asked for.
            const LRESULT chosen = SendDlgItemMessageA(dialog, 101, LB_GETCURSEL, 0, 0);
            char name[64] = "";
            SendDlgItemMessageA(dialog, 101, LB_GETTEXT, static_cast<WPARAM>(chosen),
                                reinterpret_cast<LPARAM>(name));
            // Copied out of the callback because the list box is gone once the dialog closes.
            filter = name;
            return IDCANCEL;
        });
    EXPECT_EQ(filter, "emberfall_html.flt");
    SendMessageA(group, WM_CLOSE, 0, 0);
    pumpMessages();
    ASSERT_EQ(GetWindow(shell.mdiClient, GW_CHILD), nullptr);
    EXPECT_TRUE(listsLine(shortcutLines(window), "Files")) << "the main shortcuts again";
}

} // namespace
