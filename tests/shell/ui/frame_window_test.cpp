/*
 * Drives the shell's frame window with real window messages and checks the windows, menus, status
 * bar and ini file that result. A small MDI child class stands in for the real documents: its
 * window procedure notes the commands it receives and answers close queries from one file-wide
 * log, which the fixture resets before it opens a frame. The tests send WM_COMMAND, WM_MENUSELECT
 * or WM_CLOSE to the frame, then read shell state, window text or saved ini values. The ini checks
 * come after the frame has closed, because its shutdown is what writes those values.
 */
#include "core/preferences.h"
#include "core/settings_store.h"
#include "core/ui/program_context.h"
#include "core/ui/settings_backends.h"
#include "resources/resource.h"
#include "sheet/game_systems.h"
#include "shell/ui/frame_window.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/startup.h"
#include "shell/ui/status_bar.h"
#include "tests/shell/ui/shell_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Registration in SetUpTestSuite and creation in openDocument must use the same class name, or
// WM_MDICREATE finds no class and yields no window.
constexpr const char* kDocumentClass = "ShellTestDocument";

// What the test document windows saw and how they answer.
struct DocumentLog {
    // Holds the command IDs in order of arrival. Only the low word of wParam is kept, so a
    // notification code in the high word is dropped.
    std::vector<int> commands;
    LRESULT commandAnswer = 0;
    // Becomes the result of WM_QUERYENDSESSION, so false means the document refuses to close.
    bool agreesToClose = true;
} documents;

// Commands and the close query end here. Everything else, WM_CLOSE included, goes on to
// DefMDIChildProcA, which does the MDI bookkeeping and destroys the child when it is closed.
LRESULT CALLBACK testDocumentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        documents.commands.push_back(LOWORD(wParam));
        return documents.commandAnswer;
    case WM_QUERYENDSESSION:
        return documents.agreesToClose;
    default:
        return DefMDIChildProcA(window, message, wParam, lParam);
    }
}

std::string iniValue(const char* section, const char* key) {
    char text[256];
    GetPrivateProfileStringA(section, key, "<none>", text, sizeof text,
                             ShellFrameTest::iniPath().c_str());
    return text;
}

class FrameWindowTest : public ShellFrameTest {
  protected:
    // The class is registered once for the whole suite. setUpShell runs first because the
    // registration reads shell.instance.
    static void SetUpTestSuite() {
        setUpShell();
        WNDCLASSA document{};
        document.lpfnWndProc = testDocumentProc;
        document.hInstance = shell.instance;
        document.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        document.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        document.lpszClassName = kDocumentClass;
        ASSERT_NE(RegisterClassA(&document), 0);
    }

    void SetUp() override {
        // The log is a global and outlives each test, so it is cleared before a new frame can open
        // documents that write to it.
        documents = DocumentLog{};
        openFrame(10, 20, 640, 480);
    }

    void TearDown() override {
        // A test may end with documents still refusing, and a refusal keeps the frame open, so
        // they are made to agree before the frame is closed.
        documents.agreesToClose = true;
        closeFrame();
    }

    // Creates the child through the MDI client rather than with CreateWindow, so that the client
    // gives it a control ID, activates it and lists it in the Window menu. Returns null if
    // creation fails.
    HWND openDocument(const char* title) {
        MDICREATESTRUCTA create{};
        create.szClass = kDocumentClass;
        create.szTitle = title;
        create.hOwner = shell.instance;
        create.x = create.y = create.cx = create.cy = CW_USEDEFAULT;
        // The MDI client takes every child style as given.
        create.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        HWND document = reinterpret_cast<HWND>(
            SendMessageA(shell.mdiClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
        pumpMessages();
        return document;
    }

    // A high word and lParam of zero are what a menu choice delivers. The message is sent, not
    // posted, so the frame has handled it by the time this returns.
    void command(int id) { SendMessageA(frame, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    std::string statusText() { return windowText(shell.statusBar); }
};

// The text keeps its "&" mnemonic mark, which the expected strings therefore contain. A position
// without text gives an empty string.
std::string menuText(HMENU menu, int position) {
    char text[128] = "";
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST_F(FrameWindowTest, WindowHelpersSeeTheShellsFrame) {
    // Compares addresses: the helpers must see the very same context object as the shell, not a
    // copy with equal fields.
    EXPECT_EQ(&programContext(), &shell);
    EXPECT_EQ(programContext().frameWindow, frame);
    EXPECT_EQ(programContext().instance, GetModuleHandleA(nullptr));
}

TEST_F(FrameWindowTest, StartsWithMenuMdiClientAndStatusBar) {
    EXPECT_EQ(windowClassName(frame), "zentor");
    EXPECT_EQ(windowText(frame), "Veltrane");

    HMENU menu = GetMenu(frame);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, shell.menus.frame.menu.get());
    EXPECT_EQ(GetMenuItemCount(menu), 5);
    EXPECT_EQ(menuText(menu, 0), "&File");
    EXPECT_EQ(menuText(menu, 3), "&Window");
    // For an entry that is not in the menu GetMenuState returns -1, which has the MF_GRAYED bit
    // set, so these checks fail for a missing entry as well as for a grey one.
    EXPECT_EQ(GetMenuState(menu, IDM_EXIT, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuState(menu, IDM_OPEN, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuState(menu, IDM_NEW, MF_BYCOMMAND) & MF_GRAYED, 0u);
    for (KindMenu* kind : {&shell.menus.charsheet, &shell.menus.richEdit,
                           &shell.menus.printTemplate, &shell.menus.text, &shell.menus.datasheet,
                           &shell.menus.tabbedDatasheet, &shell.menus.dialogEditor}) {
        ASSERT_NE(kind->windowList, nullptr);
        // No document is open yet, so the MDI client has appended nothing and Close All must still
        // be the last entry of each kind's window list.
        EXPECT_EQ(GetMenuItemID(kind->windowList, GetMenuItemCount(kind->windowList) - 1),
                  static_cast<UINT>(IDM_CLOSE_ALL));
    }
    EXPECT_NE(shell.menus.listFormat, nullptr);
    EXPECT_NE(shell.currentAccelerators, nullptr);
    EXPECT_EQ(shell.currentAccelerators, shell.accelerators.frame);

    HWND client = GetDlgItem(frame, kMdiClientId);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(shell.mdiClient, client);
    EXPECT_STRCASEEQ(windowClassName(client).c_str(), "MDIClient");

    ASSERT_NE(shell.statusBar, nullptr);
    EXPECT_EQ(windowClassName(shell.statusBar), "ZentorStatusBar");
    EXPECT_EQ(statusText(), "Press F1 for help.");

    // The button bar takes the top, the status bar the bottom; the MDI client
    // the rest.
    RECT frameClient, clientRect, barRect;
    GetClientRect(frame, &frameClient);
    GetWindowRect(client, &clientRect);
    GetWindowRect(shell.statusBar, &barRect);
    // Both rectangles are in screen coordinates, so the edges compare directly: the client has to
    // end exactly where the status bar begins.
    EXPECT_EQ(clientRect.bottom, barRect.top);
    EXPECT_EQ(barRect.bottom - barRect.top, statusBarHeight());
    // The 30 pixels are the button bar's height. With a status bar of 20 and an MDI client of 400,
    // for example, the frame's client area would have to be 450 high.
    EXPECT_EQ(clientRect.bottom - clientRect.top + statusBarHeight() + 30, frameClient.bottom);
    ASSERT_NE(shell.mainBar, nullptr);
    EXPECT_EQ(windowClassName(shell.mainBar), "ZentorButtonBar");

    HWND first = openDocument("First");
    ASSERT_NE(first, nullptr);
    // The MDI client numbers its children upwards from a first ID given at its creation. This pins
    // that ID to IDM_FIRST_WINDOW, on which the routing of window list commands depends.
    EXPECT_EQ(GetDlgCtrlID(first), IDM_FIRST_WINDOW);
    // The window list of the Window menu names it.
    EXPECT_GT(GetMenuItemCount(shell.menus.frame.windowList), 2);
}

TEST_F(FrameWindowTest, RoutesCommandsBetweenFrameAndActiveDocument) {
    // Without a document a child command goes nowhere.
    command(IDM_CUT);
    EXPECT_TRUE(documents.commands.empty());

    HWND first = openDocument("First");
    HWND second = openDocument("Second");
    // A newly created MDI child becomes the active one, so the commands below go to the second
    // document until the first is brought up.
    EXPECT_EQ(activeDocumentWindow(), second);

    // Neither the frame's own nor the window list's: the active document gets it.
    command(IDM_CUT);
    command(IDM_FIRST_DATA_DIALOG);
    EXPECT_EQ(documents.commands, (std::vector<int>{IDM_CUT, IDM_FIRST_DATA_DIALOG}));

    // The frame's own commands stay with the frame.
    documents.commands.clear();
    // The command is a toggle. The first one destroys the bar and clears shell.statusBar and the
    // preference; the second builds a new bar, which must start with the default line again.
    command(IDM_STATUS_BAR);
    EXPECT_EQ(shell.statusBar, nullptr);
    EXPECT_FALSE(preferences().showStatusBar);
    command(IDM_STATUS_BAR);
    ASSERT_NE(shell.statusBar, nullptr);
    EXPECT_EQ(statusText(), "Press F1 for help.");
    EXPECT_TRUE(documents.commands.empty());

    // The window list's: the MDI client brings that window up.
    command(IDM_FIRST_WINDOW);
    pumpMessages();
    // The first document holds the ID IDM_FIRST_WINDOW because it was opened first. It stays
    // active for the help and close checks that follow.
    EXPECT_EQ(activeDocumentWindow(), first);
    EXPECT_TRUE(documents.commands.empty());

    // Help goes to the active document first.
    command(IDM_GAME_SYSTEM_INFO);
    EXPECT_EQ(documents.commands, std::vector<int>{IDM_GAME_SYSTEM_INFO});

    // Close asks the active document.
    command(IDM_CLOSE);
    // Only the active document goes, which by now is the first. The second proves that the command
    // does not close them all.
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
}

TEST_F(FrameWindowTest, MenuSelectionShowsTheEntrysHelpLine) {
    HMENU menu = GetMenu(frame);
    struct Case {
        int id;
        const char* text;
    };
    // The offsets land inside an ID range rather than on its first value, so one help line has to
    // serve the whole range.
    const Case cases[] = {
        {IDM_FIRST_DATA_DIALOG + 5, "Open the indicated dialog."},
        {IDM_FIRST_DATA_LIST + 3, "Open the indicated list."},
        {IDM_FIRST_SCRIPT + 50, "Run the indicated script."},
        {IDM_FIRST_LIST_FORMAT + 500, "Redisplay list in new format."},
        {IDM_FIRST_WINDOW + 3, "Bring indicated window to top."},
        {IDM_GAME_SYSTEM_INFO, "Show help on the game system."},
        {IDM_EXIT, "Quit the application."},
    };
    for (const Case& c : cases) {
        SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(c.id, MF_STRING),
                     reinterpret_cast<LPARAM>(menu));
        EXPECT_EQ(statusText(), c.text) << c.id;
    }
    // A popup, or the menu closing, brings the default line back.
    SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP), reinterpret_cast<LPARAM>(menu));
    EXPECT_EQ(statusText(), "Press F1 for help.");
    SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(IDM_EXIT, MF_STRING),
                 reinterpret_cast<LPARAM>(menu));
    // Flags of 0xFFFF with no menu handle are how Windows reports that a menu has closed. Exit is
    // selected just before, so the default line can only return through this message.
    SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(statusText(), "Press F1 for help.");
}

// The command entries of a menu and of its submenus, at any depth.
void collectCommands(HMENU menu, std::vector<int>& ids) {
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        // GetSubMenu returns null for anything but a popup. A popup carries no command of its own,
        // so only its contents are collected.
        if (HMENU submenu = GetSubMenu(menu, position)) {
            collectCommands(submenu, ids);
            continue;
        }
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID;
        GetMenuItemInfoA(menu, position, TRUE, &info);
        // Separators are skipped, since they cannot be chosen and so need no help line.
        if (!(info.fType & MFT_SEPARATOR))
            ids.push_back(static_cast<int>(info.wID));
    }
}

// Browsing any menu of any window kind never leaves the status bar blank.
TEST_F(FrameWindowTest, EveryMenuEntryHasAHelpLine) {
    const ShellMenus& menus = shell.menus;
    for (const KindMenu* kind :
         {&menus.frame, &menus.charsheet, &menus.richEdit, &menus.printTemplate, &menus.text,
          &menus.datasheet, &menus.tabbedDatasheet, &menus.dialogEditor}) {
        std::vector<int> ids;
        collectCommands(kind->menu.get(), ids);
        // Without this, a menu that yields no commands would pass the loop below untested.
        EXPECT_FALSE(ids.empty());
        for (int id : ids) {
            // A popup in between makes every selection a change of text.
            SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP),
                         reinterpret_cast<LPARAM>(kind->menu.get()));
            SendMessageA(frame, WM_MENUSELECT, MAKEWPARAM(id, MF_STRING),
                         reinterpret_cast<LPARAM>(kind->menu.get()));
            // A blank line means the entry has no help text; the default line means that the
            // selection changed nothing after the popup.
            EXPECT_NE(statusText(), "") << id;
            EXPECT_NE(statusText(), "Press F1 for help.") << id;
        }
    }
}

TEST_F(FrameWindowTest, DocumentThatRefusesKeepsTheProgramOpen) {
    HWND kept = openDocument("Kept");
    documents.agreesToClose = false;
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(frame));
    EXPECT_TRUE(IsWindow(kept));

    documents.agreesToClose = true;
    command(IDM_EXIT);
    EXPECT_FALSE(IsWindow(kept));
    EXPECT_FALSE(IsWindow(frame));
    // Starting at -1 shows that the zero checked below came from the quit message.
    int code = -1;
    EXPECT_TRUE(takeQuitMessage(code));
    EXPECT_EQ(code, 0);
}

TEST_F(FrameWindowTest, ClosingTheFrameFreesTheGameSystems) {
    // One game system owns a symbol table and the other does not, so the clean-up meets both
    // cases.
    findOrAddGameSystem("Orvel", gameSystemList)->symbolTable = createSymbolTable();
    findOrAddGameSystem("Emberfall", gameSystemList);
    SendMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(frame));
    EXPECT_TRUE(gameSystemList.empty());
}

TEST_F(FrameWindowTest, ShutdownWritesPositionAndPreferencesBack) {
    MoveWindow(frame, 30, 40, 600, 450, TRUE);
    preferences().gameSystem = "Orvel";
    preferences().checkReq = false;
    preferences().showNamesOnly = true;
    SendMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(frame));

    // The saved form is left, top, width and height, not the right and bottom edges: MoveWindow's
    // 30, 40, 600 and 450 come back unchanged.
    EXPECT_EQ(iniValue("zentor", "screenPos"), "30 40 600 450");
    EXPECT_EQ(iniValue("zentor", "maximized"), "0");
    EXPECT_EQ(iniValue("zentor", "gameSystem"), "Orvel");
    EXPECT_EQ(iniValue("zentor", "OverlappingWindows"), "0");
    EXPECT_EQ(iniValue("zentor", "ShowRuler"), "1");
    // The measure and the current directory are checked only for being written, not for a
    // particular value.
    EXPECT_NE(iniValue("zentor", "Measure"), "<none>");
    EXPECT_NE(iniValue("zentor", "curDir"), "<none>");
    EXPECT_EQ(iniValue("Preferences", "CheckReq"), "0");
    EXPECT_EQ(iniValue("Preferences", "ShowNamesOnly"), "1");
}

TEST_F(FrameWindowTest, MaximisedFrameKeepsTheSavedPosition) {
    // Plants a position the frame never had. If closing saved the restored place instead, the
    // value would read "10 20 640 480" from SetUp.
    WritePrivateProfileStringA("zentor", "screenPos", "1 2 300 400", iniPath().c_str());
    ShowWindow(frame, SW_MAXIMIZE);
    pumpMessages();
    EXPECT_TRUE(preferences().maximized);
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(iniValue("zentor", "screenPos"), "1 2 300 400");
    EXPECT_EQ(iniValue("zentor", "maximized"), "1");
}

// While minimised, a window's own rectangle describes its icon, so the saved numbers have to be
// those it would be restored to, here the ones set by MoveWindow.
TEST_F(FrameWindowTest, MinimisedFrameSavesItsRestoredPosition) {
    MoveWindow(frame, 50, 60, 500, 400, TRUE);
    ShowWindow(frame, SW_MINIMIZE);
    pumpMessages();
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(iniValue("zentor", "screenPos"), "50 60 500 400");
}

} // namespace
