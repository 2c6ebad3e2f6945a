#include "core/preferences.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/ui/dialog_background.h"
#include "core/ui/document_messages.h"
#include "resources/resource.h"
#include "shell/ui/frame_window.h"
#include "shell/ui/shell_state.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/shell/ui/shell_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr const char* kLoggingDocumentClass = "FrameCommandsTestDocument";

// The private messages the test documents received, by window.
std::vector<std::pair<HWND, UINT>> documentMessages;

// Records and then passes everything on. An MDI child has to end in DefMDIChildProcA, not
// DefWindowProcA, or activation, maximizing and the window menu stop working.
LRESULT CALLBACK loggingDocumentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A range check, so it relies on the numeric order of the private messages: one numbered
    // outside these two bounds would go unrecorded, and a test expecting silence would still pass.
    if (message >= kMsgRefreshTitle && message <= kMsgSaveIfModified)
        documentMessages.emplace_back(window, message);
    return DefMDIChildProcA(window, message, wParam, lParam);
}

std::string iniValue(const char* section, const char* key) {
    char text[256];
    GetPrivateProfileStringA(section, key, "<none>", text, sizeof text,
                             ShellFrameTest::iniPath().c_str());
    return text;
}

bool checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void setChecked(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

std::string itemText(HWND dialog, int id) {
    return windowText(GetDlgItem(dialog, id));
}

// GetTempPathA ends the path with a backslash, so callers append a name directly.
std::string temporaryDirectory() {
    char directory[MAX_PATH];
    GetTempPathA(sizeof directory, directory);
    return directory;
}

class FrameCommandsTest : public ShellFrameTest {
  protected:
    // Runs once for the suite. The shell comes first because the class is registered under its
    // instance, and openDocument needs the class registered.
    static void SetUpTestSuite() {
        setUpShell();
        WNDCLASSA document{};
        document.lpfnWndProc = loggingDocumentProc;
        document.hInstance = shell.instance;
        document.lpszClassName = kLoggingDocumentClass;
        ASSERT_NE(RegisterClassA(&document), 0);
    }

    // The message list and the dialog background outlive a single test, so both are reset here.
    // The source directory is set after the frame is opened and is the value the Preferences
    // dialog is expected to show.
    void SetUp() override {
        documentMessages.clear();
        openFrame(10, 20, 640, 480);
        shellDirectories().source = temporaryDirectory();
        setDialogBackground(false, kDefaultDialogColour);
    }

    void TearDown() override {
        closeFrame();
        setDialogBackground(false, kDefaultDialogColour);
    }

    // Creation goes through the MDI client, which makes the window its child and returns the
    // handle. The queue is pumped so that messages posted during creation are handled before the
    // test goes on.
    HWND openDocument() {
        MDICREATESTRUCTA create{};
        create.szClass = kLoggingDocumentClass;
        create.szTitle = "Document";
        create.hOwner = shell.instance;
        create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
        create.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        HWND document = reinterpret_cast<HWND>(
            SendMessageA(shell.mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
        pumpMessages();
        return document;
    }

    // Opens the dialog through its command; the probe sees it open and names
    // the command that ends it.
    void runCommandDialog(int commandId, const std::function<int(HWND)>& probe) {
        // Without this flag a command that opened no dialog would skip every expectation inside
        // the probe and the test would pass.
        bool probed = false;
        probeModalDialog(
            [&] {
                SendMessageA(frame, WM_COMMAND, MAKEWPARAM(commandId, 0), 0);
                return 0;
            },
            [&](HWND dialog) {
                probed = true;
                return probe(dialog);
            });
        EXPECT_TRUE(probed);
        EXPECT_EQ(findOpenDialog(), nullptr);
    }
};

TEST_F(FrameCommandsTest, PreferencesOkStoresTheChoicesAndTheyPersist) {
    // Seeded before the dialog opens, so the editor field has a known text to show. Measure 1 on
    // the next line is the entry shown as "English"; selecting index 0 later gives "Metric".
    WritePrivateProfileStringA("Preferences", "Editor", "notepad.exe", iniPath().c_str());
    preferences().measure = 1;
    std::string source = temporaryDirectory();
    runCommandDialog(IDM_PREFERENCES, [&](HWND dialog) {
        EXPECT_EQ(windowText(dialog), "Preferences");
        EXPECT_TRUE(checked(dialog, IDC_PREFS_SHOW_CATEGORIES));
        EXPECT_FALSE(checked(dialog, IDC_PREFS_SHOW_NAMES_ONLY));
        EXPECT_TRUE(checked(dialog, IDC_PREFS_CHECK_REQ));
        EXPECT_TRUE(checked(dialog, IDC_PREFS_STATUS_BAR));
        EXPECT_FALSE(checked(dialog, IDC_PREFS_USE_BG_COLOR));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PREFS_SET_COLOR)));
        EXPECT_EQ(itemText(dialog, IDC_PREFS_MEASURE), "English");
        EXPECT_EQ(itemText(dialog, IDC_PREFS_EDITOR), "notepad.exe");
        EXPECT_EQ(itemText(dialog, IDC_PREFS_DELAY), "0.0");
        EXPECT_EQ(itemText(dialog, IDC_PREFS_SOURCE), source);

        CheckRadioButton(dialog, IDC_PREFS_SHOW_CATEGORIES, IDC_PREFS_SHOW_NAMES_ONLY,
                         IDC_PREFS_SHOW_NAMES_ONLY);
        setChecked(dialog, IDC_PREFS_CHECK_REQ, false);
        setChecked(dialog, IDC_PREFS_STATUS_BAR, false);
        setChecked(dialog, IDC_PREFS_BINARY, false);
        SendDlgItemMessageA(dialog, IDC_PREFS_MEASURE, CB_SETCURSEL, 0, 0);
        SetDlgItemTextA(dialog, IDC_PREFS_DELAY, "1.4");
        SetDlgItemTextA(dialog, IDC_PREFS_EDITOR, "c:\\tools\\vi.exe");
        return IDOK;
    });

    const Preferences& prefs = preferences();
    EXPECT_TRUE(prefs.showNamesOnly);
    EXPECT_FALSE(prefs.checkReq);
    EXPECT_FALSE(prefs.binary);
    EXPECT_EQ(prefs.measure, 0);
    EXPECT_EQ(shell.statusBar, nullptr); // the bars follow at once

    // The field takes a decimal number and the file holds a thousand times that: "1.4" is stored
    // as 1400, and shows as "1.4" again when the dialog is reopened.
    EXPECT_EQ(iniValue("zentor", "CopyrightDelay"), "1400");
    EXPECT_EQ(iniValue("Preferences", "Editor"), "c:\\tools\\vi.exe");
    EXPECT_EQ(iniValue("zentor", "Source Directory"), source);
    EXPECT_EQ(iniValue("zentor", "Measure"), "<none>"); // written at exit

    // Starts from a fresh object and an empty string, so the values checked below come from the
    // start-up reading and not from the preferences the dialog changed in memory.
    Preferences reread;
    std::string rereadSource;
    {
        SettingsBatch settings;
        readStartupPreferences(settings, "zentor", 1024, 768, "c:\\vell", rereadSource, reread);
    }
    EXPECT_EQ(rereadSource, source);
    EXPECT_TRUE(reread.showNamesOnly);
    EXPECT_FALSE(reread.checkReq || reread.showStatusBar || reread.binary);
    // The probe never touched these two, so they show that storing the dialog leaves other choices
    // on.
    EXPECT_TRUE(reread.makeBackups && reread.useFractions);

    // Opened again, the dialog shows what was stored.
    runCommandDialog(IDM_PREFERENCES, [&](HWND dialog) {
        EXPECT_TRUE(checked(dialog, IDC_PREFS_SHOW_NAMES_ONLY));
        EXPECT_FALSE(checked(dialog, IDC_PREFS_STATUS_BAR));
        EXPECT_EQ(itemText(dialog, IDC_PREFS_MEASURE), "Metric");
        EXPECT_EQ(itemText(dialog, IDC_PREFS_DELAY), "1.4");
        return IDCANCEL;
    });
}

TEST_F(FrameCommandsTest, PreferencesCancelChangesNothing) {
    runCommandDialog(IDM_PREFERENCES, [&](HWND dialog) {
        setChecked(dialog, IDC_PREFS_CHECK_REQ, false);
        setChecked(dialog, IDC_PREFS_STATUS_BAR, false);
        setChecked(dialog, IDC_PREFS_USE_BG_COLOR, true);
        SetDlgItemTextA(dialog, IDC_PREFS_DELAY, "5");
        return IDCANCEL;
    });
    // Cancel is checked at each place OK would reach: the values in memory, the visible status
    // bar, the background brush and the ini file.
    EXPECT_TRUE(preferences().checkReq);
    EXPECT_FALSE(preferences().setDlgBGColor);
    EXPECT_NE(shell.statusBar, nullptr);
    EXPECT_EQ(dialogBackgroundBrush(), nullptr);
    for (const char* key : {"CheckReq", "showStatusBar", "setDlgBGColor"})
        EXPECT_EQ(iniValue("Preferences", key), "<none>") << key;
    EXPECT_EQ(iniValue("zentor", "CopyrightDelay"), "<none>");
}

TEST_F(FrameCommandsTest, PreferencesStayOpenForAMissingSourceDirectory) {
    MessageRecorder recorder;
    std::string missing = temporaryDirectory() + "no-such-vell-source";
    runCommandDialog(IDM_PREFERENCES, [&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_PREFS_SOURCE, missing.c_str());
        // A valid change made beside the bad directory. It must not be stored either, which shows
        // that a refused OK stores nothing in part.
        setChecked(dialog, IDC_PREFS_CHECK_REQ, false);
        // Sent, not posted, so the refusal is complete before the next line checks that the dialog
        // still exists.
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindow(dialog));
        return IDCANCEL;
    });
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>{"The source directory " + missing + " does not exist."});
    EXPECT_TRUE(preferences().checkReq);
    EXPECT_EQ(iniValue("zentor", "Source Directory"), "<none>");
}

TEST_F(FrameCommandsTest, SourceDirectoryButtonPicksAFolderFromTheTypedOne) {
    // The browser does not show the hidden folder that holds the temporary one.
    const std::string folder = "C:\\vell-browse-source";
    CreateDirectoryA(folder.c_str(), nullptr);
    bool prompted = false;
    runCommandDialog(IDM_PREFERENCES, [&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_PREFS_SOURCE, folder.c_str());
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_PREFS_BROWSE_SOURCE)));
        // A second modal dialog is probed from inside the first one's probe: the button opens the
        // browser, the inner probe accepts it, and control returns here with the field filled in.
        probeModalDialog(
            [&] {
                SendMessageA(dialog, WM_COMMAND, IDC_PREFS_BROWSE_SOURCE, 0);
                return 0;
            },
            [&](HWND browser) {
                prompted = dialogShowsText(browser, "Select the Source Directory.");
                return IDOK;
            });
        // Compared without regard to case, since Windows paths that differ only in case name the
        // same folder.
        EXPECT_EQ(lstrcmpiA(itemText(dialog, IDC_PREFS_SOURCE).c_str(), folder.c_str()), 0)
            << itemText(dialog, IDC_PREFS_SOURCE);
        return IDCANCEL;
    });
    EXPECT_TRUE(prompted);
    RemoveDirectoryA(folder.c_str());
}

TEST_F(FrameCommandsTest, ChangedDialogBackgroundIsAnnouncedToEveryDocument) {
    HWND first = openDocument();
    HWND second = openDocument();
    runCommandDialog(IDM_PREFERENCES, [&](HWND dialog) {
        // Ticked without the click, so that no colour dialog opens: the
        // working colour stays the light grey.
        setChecked(dialog, IDC_PREFS_USE_BG_COLOR, true);
        return IDOK;
    });
    EXPECT_TRUE(preferences().setDlgBGColor);
    EXPECT_NE(dialogBackgroundBrush(), nullptr);
    EXPECT_EQ(iniValue("Preferences", "setDlgBGColor"), "1");
    // The colour is stored as a decimal number: 12632256 is 0xC0C0C0, that is 192 for each of red,
    // green and blue.
    EXPECT_EQ(iniValue("Preferences", "DlgBGColor"), "12632256");
    int firstCount = 0, secondCount = 0;
    // The list is not cleared after the documents open, so this also requires that opening them
    // sent no other recorded message.
    for (auto [window, message] : documentMessages) {
        EXPECT_EQ(message, kMsgDialogBackgroundChanged);
        firstCount += window == first;
        secondCount += window == second;
    }
    // One OK that turns the background on reaches each document twice, so the count is exact and
    // not just above zero.
    EXPECT_EQ(firstCount, 2);
    EXPECT_EQ(secondCount, 2);

    // Unchanged, nobody is told.
    documentMessages.clear();
    runCommandDialog(IDM_PREFERENCES, [](HWND) { return IDOK; });
    EXPECT_TRUE(documentMessages.empty());
}

// It stands in the middle of the screen, not at the frame's corner over its
// menu bar.
TEST_F(FrameCommandsTest, AboutBoxShowsTheVersionInTheMiddleAndCloses) {
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    for (int ending : {IDOK, IDCANCEL}) {
        runCommandDialog(IDM_ABOUT, [&](HWND dialog) {
            std::string text = itemText(dialog, IDC_ABOUT_TEXT);
            EXPECT_NE(text.find("Version 3.0.0"), std::string::npos) << text;
            EXPECT_EQ(text.find("%s"), std::string::npos) << text;
            RECT box;
            GetWindowRect(dialog, &box);
            // Halving whole pixels rounds, so centres may differ by one: edges 100 and 401 give
            // 250, not 250.5.
            EXPECT_NEAR((box.left + box.right) / 2, (work.left + work.right) / 2, 1);
            EXPECT_NEAR((box.top + box.bottom) / 2, (work.top + work.bottom) / 2, 1);
            return ending;
        });
    }
}

TEST_F(FrameCommandsTest, SaveAllAsksEveryDocumentToSaveIfModified) {
    HWND first = openDocument();
    HWND second = openDocument();
    // Drops whatever opening the documents recorded, so that only the command's own messages are
    // compared.
    documentMessages.clear();
    SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDM_SAVE_ALL, 0), 0);
    std::vector<std::pair<HWND, UINT>> expected{{first, kMsgSaveIfModified},
                                                {second, kMsgSaveIfModified}};
    // Both lists are sorted because the order in which documents are asked does not matter; a
    // missing or repeated message still fails.
    std::sort(documentMessages.begin(), documentMessages.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(documentMessages, expected);
}

// Help | Help looks for the program's help file as every help item does and
// says so when it is missing, and the way to set the folder it names,
// Utilities | Preferences, is on the menu of every kind of window.
TEST_F(FrameCommandsTest, HelpWithoutItsFileSaysSoWhereverTheUserIs) {
    MessageRecorder messages;
    messages.answer(IDCANCEL);
    SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDM_HELP, 0), 0);
    pumpMessages();
    // Must stop the test on failure, as the following lines index the first message.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Help Not Found");
    EXPECT_NE(messages.texts()[0].find("vell.hlp"), std::string::npos) << messages.texts()[0];
    EXPECT_NE(messages.texts()[0].find("Utilities | Preferences"), std::string::npos);
    for (const char* menuName : {"Vorn", "VornChar", "VornRichEd", "VornPTEMP", "VornText",
                                 "VornDATA", "LumTDS", "VornDLGED", "VornFileList"}) {
        HMENU menu = LoadMenuA(shell.instance, menuName);
        ASSERT_NE(menu, nullptr) << menuName;
        // GetMenuState returns -1 when no item has the command; by command it searches the
        // submenus too.
        EXPECT_NE(GetMenuState(menu, IDM_PREFERENCES, MF_BYCOMMAND), static_cast<UINT>(-1))
            << menuName;
        // A loaded menu that belongs to no window is not freed by the system until the process
        // ends.
        DestroyMenu(menu);
    }
}

} // namespace
