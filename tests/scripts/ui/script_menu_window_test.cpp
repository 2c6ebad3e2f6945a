// The sample game system's script menu and preferences in the real frame:
// the Data menu offers the menu script's items, choosing one shows its
// dialog, and the game system's preferences dialog stores what is chosen.

#include "core/source_files.h"
#include "core/ui/frame_services.h"
#include "core/ui/help.h"
#include "resources/resource.h"
#include "resources/script_windows_ids.h"
#include "scripts/game_system_params.h"
#include "scripts/script_menus.h"
#include "scripts/script_run.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/ui/shell_state.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/scripts/ui/list_box_click.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// The progress window the sample shows after its dialog: read, then continued.
std::string progressCaption, progressText;
// Timer callbacks get no pointer to the test, so what they share with it lives in globals. A timer
// id here is zero when no timer is pending, which tells TearDown whether there is one to kill.
UINT_PTR progressTimer = 0;

// Runs again at each tick until the progress window has paused. The timer has no window, so the
// callback is called from whichever message loop is running, here the one that keeps the progress
// window alive.
void CALLBACK readPausedProgress(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND window = findOpenDialog();
    // The party dialog may still be the open one at the first ticks, and it has no Continue
    // button. Once the progress window is there, the button must also be enabled before the text
    // is complete enough to read.
    if (window == nullptr || GetDlgItem(window, IDC_PROGRESS_CONTINUE) == nullptr ||
        !IsWindowEnabled(GetDlgItem(window, IDC_PROGRESS_CONTINUE)))
        return;
    KillTimer(nullptr, timer);
    progressTimer = 0;
    progressCaption = windowText(window);
    progressText = windowText(GetDlgItem(window, IDC_PROGRESS_TEXT));
    // Posted, not sent, so the callback returns before the window acts on Continue and the script
    // goes on.
    PostMessageA(window, WM_COMMAND, IDC_PROGRESS_CONTINUE, 0);
}

// What the user sees while a script that never ends runs, then Esc.
std::string statusWhileRunning;
UINT_PTR escapeTimer = 0;

// Where the user types while the script runs; none: nowhere.
HWND typedInto = nullptr;

// Waits until a script runs and the status bar names Esc, then types and presses Esc. It runs
// while the test is still blocked in the menu command, since the running script lets messages
// through.
void CALLBACK pressEscapeOnceBusy(HWND, UINT, UINT_PTR timer, DWORD) {
    // Overwritten at each tick; the last text stored is the one that passed the test below.
    statusWhileRunning = windowText(shell.statusBar);
    if (!isScriptRunning() || statusWhileRunning.find("Esc") == std::string::npos)
        return;
    KillTimer(nullptr, timer);
    escapeTimer = 0;
    // The letters are posted ahead of Esc, so they are already waiting when the run is stopped.
    // The test then checks that they reach the field and are not lost.
    if (typedInto)
        for (char letter : std::string("Ada"))
            PostMessageA(typedInto, WM_CHAR, static_cast<WPARAM>(letter), 1);
    // Goes to the window with the focus, so a test that depends on this should give the focus to a
    // window first.
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
}

// A request to close the frame, made once a script runs and says how to
// stop it; after the answer No the user presses Esc.
UINT closeRequest = WM_SYSCOMMAND;
// Must be true when the answer is No: the script would otherwise run for ever and the test would
// never get control back.
bool escapeAfterClose = false;
UINT_PTR closeTimer = 0;

void CALLBACK closeFrameOnceBusy(HWND, UINT, UINT_PTR timer, DWORD) {
    if (!isScriptRunning() || windowText(shell.statusBar).find("Esc") == std::string::npos)
        return;
    KillTimer(nullptr, timer);
    closeTimer = 0;
    // The two ways a user closes a frame: a press on the close box, which arrives as a mouse
    // message with HTCLOSE, and the system menu's close command.
    if (closeRequest == WM_NCLBUTTONDOWN)
        PostMessageA(shell.frameWindow, WM_NCLBUTTONDOWN, HTCLOSE, 0);
    else
        PostMessageA(shell.frameWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    // Esc comes from a second timer so that the close request goes first: Windows hands out timer
    // messages only when no posted ones are waiting.
    if (escapeAfterClose)
        escapeTimer = SetTimer(nullptr, 0, 20, pressEscapeOnceBusy);
}

class ScriptMenuWindowTest : public SheetFrameTest {
  protected:
    // The base class makes the frame first; the menus and preferences of the sample game system
    // are then loaded for it.
    void SetUp() override {
        SheetFrameTest::SetUp();
        loadScriptMenus(VELL_SAMPLES_DIR);
        loadGameSystemPreferences(VELL_SAMPLES_DIR);
    }
    void TearDown() override {
        // The folder name is set only by useEndlessScript, so it also tells whether the source
        // directory was changed. The directory is put back before the folder is deleted.
        if (!endlessFolder.empty()) {
            shellDirectories().source = VELL_SAMPLES_DIR;
            std::filesystem::remove_all(endlessFolder);
        }
        // After a failed assertion a timer may still be pending. Left alive, it would post its
        // close request or key press into the next test.
        if (closeTimer != 0)
            KillTimer(nullptr, closeTimer);
        closeTimer = 0;
        setHelpKeywordOpener(nullptr);
        setFileExistsCheck(nullptr);
        if (progressTimer != 0)
            KillTimer(nullptr, progressTimer);
        progressTimer = 0;
        if (escapeTimer != 0)
            KillTimer(nullptr, escapeTimer);
        escapeTimer = 0;
        SheetFrameTest::TearDown();
        loadScriptMenus(std::string());
        loadGameSystemPreferences(std::string());
    }

    // The first script menu command runs a script that never ends.
    void useEndlessScript() {
        // The folder is emptied first, so that files left by a broken-off run cannot add entries
        // to the menu and move the endless script from the first place.
        endlessFolder = std::filesystem::temp_directory_path() / "vell-endless-script";
        std::filesystem::remove_all(endlessFolder);
        std::filesystem::create_directories(endlessFolder);
        std::ofstream(endlessFolder / "endless.scp", std::ios::binary)
            << "\"Conversion script v. 1\"\r\n"
               "gamesystem Emberfall Emberfall\r\n"
               "title \"Count the Stars\"\r\n"
               "stars = 0;\r\n"
               "while (1 = 1)\r\n"
               "  stars = stars + 1;\r\n"
               "endwhile\r\n";
        shellDirectories().source = endlessFolder.string();
        loadScriptMenus(endlessFolder.string());
    }

    // Empty unless the test called useEndlessScript.
    std::filesystem::path endlessFolder;

    // The entries of a menu, with their ids (popups as -1).
    static Texts menuLines(HMENU menu) {
        Texts lines;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[128] = "";
            GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
            // GetMenuItemID gives all bits set for a popup, which the cast to int below turns into
            // -1. A separator has no text and the id 0, so its line is a blank followed by 0.
            const UINT id = GetMenuItemID(menu, i);
            lines.push_back(std::string(text) + " " + std::to_string(static_cast<int>(id)));
        }
        return lines;
    }

    // Sends the frame the command and probes the modal dialog it opens.
    void probeCommandDialog(int id, const std::function<int(HWND dialog)>& probe) {
        // The command is sent, so this returns only after the dialog has closed and the script
        // behind it has finished. What the script did can be checked right after the call.
        probeModalDialog(
            [&] {
                SendMessageA(frame, WM_COMMAND, MAKEWPARAM(id, 0), 0);
                return INT_PTR{0};
            },
            probe);
    }

    MessageRecorder messages;
};

TEST_F(ScriptMenuWindowTest, TheSamplePartyMenuShowsItsDialogAndTheParty) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    // Positions count from zero, so this is the fourth menu of the bar.
    HMENU data = GetSubMenu(sheetMenu(), 3);
    ASSERT_NE(data, nullptr);
    const Texts lines = menuLines(data);
    // Stops the test here if there are fewer than two entries, because size() - 2 would wrap round
    // to a huge index.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], " 0"); // the separator before the script menus
    EXPECT_EQ(lines.back(), "&Party -1");
    EXPECT_EQ(menuLines(GetSubMenu(data, GetMenuItemCount(data) - 1)),
              (Texts{"&Form a Party...	Ctrl+Shift+P 1900", "&Keep Watch	Ctrl+Shift+W 1901",
                     "&Roll Call 1902"}));

    std::string title, leader;
    Texts candidates;
    // These are globals, so text from an earlier run could otherwise pass for this one's.
    progressCaption.clear();
    progressText.clear();
    probeCommandDialog(1900, [&](HWND dialog) {
        title = windowText(dialog);
        // The test finds the controls by window class, not by id: with no child to start after,
        // FindWindowExA gives the first one of that class.
        HWND edit = FindWindowExA(dialog, nullptr, "Edit", nullptr);
        leader = windowText(edit);
        SetWindowTextA(edit, "Tamsin Reedwater");
        HWND march = FindWindowExA(dialog, nullptr, "ComboBox", nullptr);
        // The third choice, which the progress text below shows as Single file.
        SendMessageA(march, CB_SETCURSEL, 2, 0);
        HWND box = FindWindowExA(dialog, nullptr, "ListBox", nullptr);
        // Searching on from the match box gives the next list box, the one with the candidates.
        HWND list = FindWindowExA(dialog, box, "ListBox", nullptr);
        candidates = listBoxLines(dialog, GetDlgCtrlID(list));
        clickListBoxRow(list, 0); // Brannoc to the first place
        clickListBoxRow(list, 0); // Corvin to the second
        clickListBoxRow(box, 0);  // Brannoc and Corvin change roles
        // Completes the exchange of roles: Brannoc ends as healer and Corvin as scout. The third
        // place stays without a name, so its line in the progress text is just guard.
        clickListBoxRow(box, 1, true);
        // Started while the dialog is still open, because the progress window comes up later
        // within the same command, before the test gets control back.
        progressTimer = SetTimer(nullptr, 0, 10, readPausedProgress);
        return IDOK;
    });
    EXPECT_EQ(messages.texts(), Texts{});
    EXPECT_EQ(title, "Form a Party");
    EXPECT_EQ(leader, "Tamsin");
    EXPECT_EQ(candidates, (Texts{"Brannoc", "Corvin", "Ysolde"}));
    EXPECT_EQ(progressCaption, "The party of Tamsin Reedwater");
    EXPECT_EQ(progressText,
              "Marching order: Single file\r\nBrannoc, healer\r\nCorvin, scout\r\nguard");
}

TEST_F(ScriptMenuWindowTest, EscStopsAMenuScriptThatNeverEndsAndSaysWhatItStopped) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    useEndlessScript();
    // Esc is posted to the window with the focus, so the sheet must have it before the script
    // starts.
    SetFocus(window);
    // What is typed into the player field meanwhile arrives when the run ends.
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_NE(sheet, nullptr);
    // Walks the linked items of the sheet's first dialog to find the window of the player field.
    for (DialogItem* item = sheet->dialogs[0].firstItem.get(); item; item = item->next.get())
        if (textOrEmpty(item->name) == "player")
            typedInto = static_cast<HWND>(item->window);
    ASSERT_NE(typedInto, nullptr);
    // Emptied so that the text at the end consists of the typed letters alone.
    SetWindowTextA(typedInto, "");

    statusWhileRunning.clear();
    // Must be set before the command is sent: SendMessageA does not return while the script runs,
    // and this script ends only when it is stopped.
    escapeTimer = SetTimer(nullptr, 0, 20, pressEscapeOnceBusy);
    SendMessageA(frame, WM_COMMAND, MAKEWPARAM(kFirstScriptMenuCommand, 0), 0);
    // Delivers what is still in the queue, such as the typed letters, before the field is read.
    pumpMessages();

    EXPECT_EQ(statusWhileRunning, "A script is running. Press Esc to stop it.");
    ASSERT_EQ(messages.messages().size(), 1u) << testing::PrintToString(messages.texts());
    EXPECT_EQ(messages.messages()[0].caption, "Script Canceled");
    EXPECT_EQ(messages.texts()[0], "The menu script endless.scp was stopped at line 7.");
    EXPECT_FALSE(isScriptRunning());
    EXPECT_EQ(windowText(shell.statusBar), "Press F1 for help.");
    // Stopping the script leaves the sheet open.
    EXPECT_NE(getWindowSheet(window), nullptr);
    EXPECT_EQ(windowText(typedInto), "Ada");
    // The field's window goes away with the frame, and the Esc timer of another test would still
    // type into this handle.
    typedInto = nullptr;
}

// Closing the frame while a script runs asks whether to stop it: No lets it
// run on (here until Esc), Yes stops it, says what was stopped and closes.
TEST_F(ScriptMenuWindowTest, ClosingTheFrameWhileAScriptRunsAsksToStopIt) {
    const struct {
        UINT request;
        int answer;
        bool closes;
    } cases[] = {
        {WM_SYSCOMMAND, kAnswerNo, false},
        {WM_NCLBUTTONDOWN, kAnswerYes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request == WM_SYSCOMMAND ? "close command" : "close box");
        // A case answered Yes destroys the frame, so a case that follows one needs a new frame.
        if (!IsWindow(frame))
            openFrame(0, 0, 900, 700);
        ASSERT_NE(open("tamsin.chr"), nullptr) << testing::PrintToString(messages.texts());
        useEndlessScript();
        // Drops the messages of the previous case, so that the question is at index 0 again.
        messages.clear();
        messages.answer(c.answer);
        closeRequest = c.request;
        // With No the script runs on and needs Esc to end; with Yes the answer itself stops it.
        escapeAfterClose = !c.closes;
        closeTimer = SetTimer(nullptr, 0, 20, closeFrameOnceBusy);
        SendMessageA(frame, WM_COMMAND, MAKEWPARAM(kFirstScriptMenuCommand, 0), 0);
        pumpMessages();

        EXPECT_FALSE(isScriptRunning());
        // Both cases give two messages: the question, then the notice of what was stopped, whether
        // Esc or the answer Yes stopped it.
        ASSERT_EQ(messages.messages().size(), 2u) << testing::PrintToString(messages.texts());
        EXPECT_EQ(messages.messages()[0].caption, "Script Running");
        EXPECT_EQ(messages.texts()[0],
                  "The script endless.scp is still running. Stop it and exit?");
        EXPECT_EQ(messages.texts()[1], "The menu script endless.scp was stopped at line 7.");
        EXPECT_EQ(IsWindow(frame) == FALSE, c.closes);
    }
}

TEST_F(ScriptMenuWindowTest, GameSystemPreferencesStoreTheChosenValues) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(enabled(IDM_GAME_SYSTEM_PREFERENCES));
    std::string title;
    bool checked = false;
    probeCommandDialog(IDM_GAME_SYSTEM_PREFERENCES, [&](HWND dialog) {
        title = windowText(dialog);
        HWND box = FindWindowExA(dialog, nullptr, "Button", "Show coin totals on printouts");
        // Read before the box is cleared: the stored setting must show as checked when the dialog
        // opens.
        checked = SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
        SendMessageA(box, BM_SETCHECK, BST_UNCHECKED, 0);
        // The third choice, stored as the text Grim and not as its index.
        SendMessageA(FindWindowExA(dialog, nullptr, "ComboBox", nullptr), CB_SETCURSEL, 2, 0);
        return IDOK;
    });
    EXPECT_EQ(title, "Emberfall Preferences");
    EXPECT_TRUE(checked);
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(getGameSystemParam(*sheet, "ShowCoins").value_or("<none>"), "0");
    EXPECT_EQ(getGameSystemParam(*sheet, "Difficulty").value_or("<none>"), "Grim");
    // Read afresh from the settings.
    loadGameSystemPreferences(VELL_SAMPLES_DIR);
    // Still Grim after loading again, so the choice was written to the settings and not just kept
    // in memory.
    EXPECT_EQ(getGameSystemParam(*sheet, "Difficulty").value_or("<none>"), "Grim");
    // The settings outlast the test, so the values are put back; the next run expects the coin box
    // to be checked again.
    setGameSystemParam(*sheet, "ShowCoins", "1");
    setGameSystemParam(*sheet, "Difficulty", "Heroic");
}

TEST_F(ScriptMenuWindowTest, TheFrameOffersThePreferencesOfTheOnlyGameSystemThatHasThem) {
    ASSERT_TRUE(enabled(IDM_GAME_SYSTEM_PREFERENCES));
    std::string title;
    // No window has been opened here, so the dialog's game system cannot come from an active
    // sheet.
    probeCommandDialog(IDM_GAME_SYSTEM_PREFERENCES, [&](HWND dialog) {
        title = windowText(dialog);
        return IDCANCEL;
    });
    EXPECT_EQ(title, "Emberfall Preferences");
    EXPECT_EQ(messages.texts(), Texts{});
}

TEST_F(ScriptMenuWindowTest, TextAndSheetWindowsOpenThePreferencesWhoseHelpShowsTheirTopic) {
    const std::string helpPath = joinPath(shellDirectories().source, "emberfall.hlp");
    // The help file is not shipped with the samples; the sheet's data sheets are.
    setFileExistsCheck(
        [&](const std::string& path) { return path == helpPath || std::filesystem::exists(path); });
    Texts opened;
    setHelpKeywordOpener([&](const std::string& path, const std::string& keyword) {
        opened.push_back(path + " | " + keyword);
    });
    // A text window first, then a sheet with a game system of its own; both must lead to the same
    // preferences.
    for (const char* file : {"campaign.txt", "tamsin.chr"}) {
        SCOPED_TRACE(file);
        ASSERT_NE(open(file), nullptr);
        EXPECT_TRUE(enabled(IDM_GAME_SYSTEM_PREFERENCES));
        std::string title;
        probeCommandDialog(IDM_GAME_SYSTEM_PREFERENCES, [&](HWND dialog) {
            title = windowText(dialog);
            // Help is asked for while the dialog is open and does not close it, so IDCANCEL still
            // follows.
            SendMessageA(dialog, WM_COMMAND, IDC_HELP_BUTTON, 0);
            return IDCANCEL;
        });
        EXPECT_EQ(title, "Emberfall Preferences");
    }
    // One entry for each of the two windows, both with the dialog's title as the keyword.
    EXPECT_EQ(opened, Texts(2, helpPath + " | Emberfall Preferences"));
    EXPECT_EQ(messages.texts(), Texts{});
}

} // namespace
