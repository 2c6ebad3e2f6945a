/*
 * Runs the program's main window: it creates the MDI client and bars, routes commands and menu
 * messages between itself and the active document, and passes the remaining messages to the
 * modules that handle them. frameWndProc is the hub, and what it does not answer goes to
 * DefFrameProcA, which MDI depends on. The handlers share the global shell state, which onCreate
 * fills with the window handles the others use. A short timer after each activation also puts the
 * frame's owned windows back on top.
 */
#include "shell/ui/frame_window.h"

#include "core/preferences.h"
#include "core/string_ids.h"
#include "core/ui/document_messages.h"
#include "core/ui/help.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/number_separators.h"
#include "core/ui/recent_files_menu.h"
#include "core/ui/subclassed_window.h"
#include "core/ui/wait_cursor.h"
#include "datasheets/data_sheet_loads.h"
#include "datasheets/ui/load_data_sheet_dialog.h"
#include "items/ui/item_clipboard_window.h"
#include "items/ui/selection_window.h"
#include "printing/ui/print_aux_files_dialog.h"
#include "resources/resource.h"
#include "scripts/ui/script_debugger_window.h"
#include "shell/command_table.h"
#include "shell/menu_help.h"
#include "shell/source_scan.h"
#include "shell/ui/about_box.h"
#include "shell/ui/dde_server.h"
#include "shell/ui/die_roller.h"
#include "shell/ui/frame_layout.h"
#include "shell/ui/group_filter_dialog.h"
#include "shell/ui/new_document.h"
#include "shell/ui/open_files.h"
#include "shell/ui/preferences_dialog.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/shortcut_window.h"
#include "shell/ui/shutdown.h"
#include "shell/ui/startup.h"
#include "shell/ui/status_bar.h"
#include "shell/ui/tips_window.h"
#include "shell/ui/update_sheets_dialog.h"
#include "shell/ui/utility_commands.h"

#include <dde.h>

#include <vector>

namespace {

// Right-clicks on the empty MDI background open the bars' context menu.
class MdiClientSubclass : public SubclassedWindow {
  public:
    using SubclassedWindow::SubclassedWindow;

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        // Everything but the release of the right button keeps the MDI client's own behaviour.
        if (message != WM_RBUTTONUP)
            return SubclassedWindow::handleMessage(window, message, wParam, lParam);
        // The cast to short keeps the sign of the coordinates: while the mouse is captured, a
        // point one pixel left of the window arrives as 0xFFFF and must become -1, not 65535.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(window, &point);
        showBackgroundContextMenu(point.x, point.y);
        return 0;
    }
};

// DefFrameProcA takes the place of DefWindowProcA for an MDI frame and needs the client's handle.
// The handle is still null for messages that arrive before onCreate has made the client.
LRESULT defaultHandling(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefFrameProcA(frame, shell.mdiClient, message, wParam, lParam);
}

HWND createMdiClient(HWND frame) {
    // Windows adds the titles of open documents to hWindowMenu and numbers the children upwards
    // from idFirstChild, so the command ids from IDM_FIRST_WINDOW on must stay free for them.
    CLIENTCREATESTRUCT client{};
    client.hWindowMenu = shell.menus.frame.windowList;
    client.idFirstChild = IDM_FIRST_WINDOW;
    // The client starts with no size, as the layout sets it later. For a child window the menu
    // argument carries the control id instead of a menu.
    return CreateWindowExA(0, "MDICLIENT", nullptr,
                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES, 0, 0, 0,
                           0, frame, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMdiClientId)),
                           shell.instance, &client);
}

LRESULT onCreate(HWND frame) {
    // Stored first, since code called from here on, such as the layout, reads shell.frameWindow,
    // and CreateWindowExA has not yet returned the handle to its caller.
    shell.frameWindow = frame;
    shell.commonDialogHelpMessage = RegisterWindowMessageA("commdlg_help");
    shell.mdiClient = createMdiClient(frame);
    // Returning -1 from WM_CREATE makes Windows destroy the frame, and createFrameWindow then
    // returns null.
    if (!shell.mdiClient)
        return -1;
    subclassWindow<MdiClientSubclass>(shell.mdiClient);
    // The bars are created without a layout; the WM_SIZE that Windows sends after WM_CREATE puts
    // them in place.
    if (preferences().showButtonBar)
        shell.mainBar = createMainButtonBar(frame);
    if (preferences().showStatusBar && createStatusBar(frame))
        setStatusTextId(IDS_DEFAULT_STATUS);
    DragAcceptFiles(frame, TRUE);
    finishFrameCreation();
    return 0;
}

LRESULT onSize(HWND frame, WPARAM wParam, LPARAM lParam) {
    preferences().maximized = wParam == SIZE_MAXIMIZED;
    const Preferences& prefs = preferences();
    bool barsShown = prefs.showButtonBar || prefs.showStatusBar;
    // With either bar wanted, layoutFrame divides the client area itself and the message must not
    // reach DefFrameProcA, which would stretch the MDI client over the whole area, bars included.
    // With both turned off, that stretching is left to do the work. A minimized frame has no area
    // to divide.
    if (wParam != SIZE_MINIMIZED && barsShown && shell.mdiClient) {
        layoutFrame(LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    return defaultHandling(frame, WM_SIZE, wParam, lParam);
}

LRESULT onSettingChange(HWND frame, WPARAM wParam, LPARAM lParam) {
    // The separators are read again before the documents are told, so that a document which reacts
    // by redrawing its numbers finds the new ones.
    readNumberSeparators();
    sendToDocumentWindows(kMsgWindowsSettingsChanged);
    shell.windowsSettingsTick = GetTickCount();
    defaultHandling(frame, WM_SETTINGCHANGE, wParam, lParam);
    return 0;
}

LRESULT onSetCursor(HWND frame, WPARAM wParam, LPARAM lParam) {
    if (!waitCursorShown())
        return defaultHandling(frame, WM_SETCURSOR, wParam, lParam);
    // A child window's default handling offers WM_SETCURSOR to its parent first. Returning TRUE
    // ends the matter there, so the wait cursor also holds over child windows that would otherwise
    // set their own.
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    return TRUE;
}

void showProgramHelpContents(HWND frame) {
    openProgramHelp(frame, HELP_CONTENTS, 0);
}

void closeActiveDocument() {
    // The document is asked with WM_QUERYENDSESSION and can refuse by answering 0. An MDI child
    // has to be closed through WM_MDIDESTROY to the client, not with DestroyWindow, so that the
    // client can activate another child and update its window list.
    HWND child = activeDocumentWindow();
    if (child && SendMessageA(child, WM_QUERYENDSESSION, 0, 0))
        SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
}

// The command's second parameter is a global atom naming the keyword.
void showKeywordHelp(HWND frame, LPARAM lParam) {
    char keyword[256];
    // A global atom's name has at most 255 characters, so the buffer holds it with its terminator.
    // An unknown atom gives length 0, and no help is opened.
    if (GlobalGetAtomNameA(static_cast<ATOM>(lParam), keyword, sizeof keyword))
        openProgramHelp(frame, HELP_KEY, reinterpret_cast<ULONG_PTR>(keyword));
}

void showPreferences(HWND frame) {
    showPreferencesDialog(frame);
    applyBarPreferences();
}

void toggleStatusBar() {
    // The preference is the one record of whether the bar is wanted: it is flipped first, and
    // applyBarPreferences then brings the window into line with it.
    preferences().showStatusBar = !preferences().showStatusBar;
    applyBarPreferences();
}

void toggleShortcutWindow(HWND frame) {
    if (shortcutWindowShown())
        closeShortcutWindow();
    else
        openShortcutWindow(frame);
}

void toggleButtonBar() {
    preferences().showButtonBar = !preferences().showButtonBar;
    applyBarPreferences();
}

bool isRecentFileCommand(int id) {
    // The command table answers for a whole run of ids with the entry of the first one, so the
    // entry's id is compared, not the id passed in.
    const Command* command = findCommand(id);
    return command && command->id == IDM_RECENT_FILE;
}

// The commands the frame answers itself; false for the others.
bool handleFrameCommand(HWND frame, int id, LPARAM lParam) {
    // Tested before the switch because the recent files take up a run of ids, not one. The id
    // IDM_RECENT_FILE + 2 opens the entry with index 2, counted from 0.
    if (isRecentFileCommand(id)) {
        openRecentFile(frame, id - IDM_RECENT_FILE);
        return true;
    }
    switch (id) {
    case IDM_EXIT:
        // Leaving by the menu goes through WM_CLOSE, so it takes the same path through closeFrame
        // as the window's close button.
        SendMessageA(frame, WM_CLOSE, 0, 0);
        return true;
    case IDM_NEW:
        newDocument(frame, commandArgumentsOf(id, lParam));
        return true;
    case IDM_OPEN:
        openFileWithDialog(frame);
        return true;
    case IDM_CLOSE:
        closeActiveDocument();
        return true;
    case IDM_HELP_CONTENTS:
    case IDM_HELP:
    case IDM_GAME_SYSTEM_INFO:
        showProgramHelpContents(frame);
        return true;
    case IDM_KEYWORD_HELP:
        showKeywordHelp(frame, lParam);
        return true;
    case IDM_ABOUT:
        showAboutBox(frame);
        return true;
    case IDM_ONLINE_SUPPORT:
        openOnlineSupport(frame);
        return true;
    case IDM_PREFERENCES:
        showPreferences(frame);
        return true;
    case IDM_PRINT_AUXILIARY_FILES:
        showPrintAuxFiles(frame, {});
        return true;
    case IDM_DIE_ROLLER:
    case IDM_NAME_FINDER:
    case IDM_PICTURE_LIBRARY:
    case IDM_SHOW_TIPS:
    case IDM_GAME_SYSTEM_CONTENTS:
    case IDM_GAME_SYSTEM_TUTORIAL:
    case IDM_SELECTION_RULES:
    case IDM_GAME_SYSTEM_PREFERENCES:
        // The result is passed on, not replaced by true: when it is false, onCommand goes on to
        // offer the command to the active document.
        return commonUtilityCommand(frame, id);
    case IDM_SAVE_ALL:
        sendToDocumentWindows(kMsgSaveIfModified);
        return true;
    case IDM_DEBUGGER:
        openScriptDebugger(frame);
        return true;
    case IDM_STATUS_BAR:
        toggleStatusBar();
        return true;
    case IDM_BUTTON_BAR:
        toggleButtonBar();
        return true;
    case IDM_SHOW_SHORTCUTS:
        toggleShortcutWindow(frame);
        return true;
    case IDM_CASCADE:
        SendMessageA(shell.mdiClient, WM_MDICASCADE, 0, 0);
        return true;
    case IDM_ARRANGE_ICONS:
        SendMessageA(shell.mdiClient, WM_MDIICONARRANGE, 0, 0);
        return true;
    case IDM_CLOSE_ALL:
        closeAllDocumentWindows();
        return true;
    case IDM_RECENT_FILES:
        showRecentFilesPopup(frame);
        return true;
    case IDM_LOAD_DATA_SHEET:
        showLoadDataSheetDlg(frame);
        return true;
    case IDM_UNLOAD_ALL_DATA_SHEETS:
        unloadAllDataSheetsAndRescan();
        return true;
    case IDM_RELOAD_ALL_DATA_SHEETS:
        reloadAllDataSheets();
        return true;
    case IDM_FILTER_CHARACTER_SHEETS: {
        // The command may come without arguments, and the dialog then gets an empty string in
        // place of the first one.
        const std::vector<std::string> arguments = commandArgumentsOf(id, lParam);
        runMultipleFilterDialog(frame, arguments.empty() ? std::string() : arguments[0]);
        return true;
    }
    case IDM_UPDATE_CHARACTER_SHEETS:
        showUpdateCharsheetsDlg(frame);
        return true;
    default:
        return false;
    }
}

// Whether a command of that kind is the frame's to answer now.
bool frameTakesCommand(WindowKind window) {
    switch (window) {
    case WindowKind::frame:
        return true;
    case WindowKind::documentOrFrame:
        // With a document open such a command belongs to the document, and onCommand sends it
        // there; with none open the frame answers it.
        return !activeDocumentWindow();
    default:
        return false;
    }
}

// Commands the frame does not answer go to the active document, except the
// MDI client's, which it answers alone.
LRESULT onCommand(HWND frame, WPARAM wParam, LPARAM lParam) {
    // The low word is the command id; the high word only tells a menu choice from an accelerator
    // or a control's notification.
    int id = LOWORD(wParam);
    WindowKind window = commandWindow(id);
    if (frameTakesCommand(window) && handleFrameCommand(frame, id, lParam))
        return 0;
    if (window != WindowKind::windowList) {
        if (HWND child = activeDocumentWindow()) {
            // A document answers 0 for a command it has handled. Any other answer gives the shared
            // utility commands a try, and what they refuse falls through to the default handling.
            if (!SendMessageA(child, WM_COMMAND, wParam, lParam))
                return 0;
            if (commonUtilityCommand(frame, id))
                return 0;
        }
    }
    // DefFrameProcA must see the commands of the window list, because it is what activates the
    // document whose entry was chosen.
    return defaultHandling(frame, WM_COMMAND, wParam, lParam);
}

// Every document window's menu has a File submenu with the recent files.
LRESULT onInitMenu(HWND frame, WPARAM wParam, LPARAM lParam) {
    // The recent files are brought up to date before the document sees the message, so both cases
    // start from a current menu.
    updateRecentFilesMenu(reinterpret_cast<HMENU>(wParam));
    if (HWND child = activeDocumentWindow()) {
        SendMessageA(child, WM_INITMENU, wParam, lParam);
        return 0;
    }
    return defaultHandling(frame, WM_INITMENU, wParam, lParam);
}

LRESULT onMenuSelect(WPARAM wParam, LPARAM lParam) {
    if (!shell.statusBar)
        return 0;
    UINT flags = HIWORD(wParam);
    // Windows reports a closed menu with all flag bits set and no menu handle.
    bool closing = flags == 0xFFFF && lParam == 0;
    // Only a plain item has an id in the low word; for a popup it is a position, which would pick
    // an unrelated text. Those cases go to the active document or, without one, bring back the
    // default text.
    if (!closing && !(flags & (MF_POPUP | MF_SYSMENU))) {
        // kStatusSetText takes either a string id in wParam, as here, or a text pointer in lParam
        // with wParam 0.
        SendMessageA(shell.statusBar, kStatusSetText, statusTextIdForMenuItem(LOWORD(wParam)), 0);
    } else if (HWND child = activeDocumentWindow()) {
        SendMessageA(child, WM_MENUSELECT, wParam, lParam);
    } else {
        SendMessageA(shell.statusBar, kStatusSetText, static_cast<WPARAM>(IDS_DEFAULT_STATUS), 0);
    }
    return 0;
}

LRESULT onCommonDialogHelp(HWND frame) {
    openProgramHelp(frame, HELP_CONTEXT, commonDialogHelpContext());
    return 0;
}

// Windows keeps the windows a window owns above it. Under Wine's virtual
// desktop a click that activates the frame raises it over them, and Wine
// learns of the new order only from the X server, a moment later and
// without a position change the frame could answer. So for a while after
// an activation the frame lifts them back now and then, keeping their
// order; a lift over nothing changes nothing.
constexpr UINT_PTR kRaiseOwnedTimer = 0x5246;
// Four lifts 150 ms apart cover about 600 ms after an activation.
constexpr UINT kRaiseOwnedDelayMs = 150;
constexpr int kRaiseOwnedTimes = 4;
int raisesLeft = 0;

BOOL CALLBACK collectOwnedWindow(HWND window, LPARAM owned) {
    auto& list = *reinterpret_cast<std::vector<HWND>*>(owned);
    // EnumWindows visits all top-level windows, so the list is narrowed to the visible ones this
    // frame owns. Returning TRUE keeps the enumeration going to its end.
    if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == shell.frameWindow)
        list.push_back(window);
    return TRUE;
}

void raiseOwnedWindows() {
    std::vector<HWND> owned; // top first
    EnumWindows(collectOwnedWindow, reinterpret_cast<LPARAM>(&owned));
    // EnumWindows goes from the top down. The first window found goes to the top and each later
    // one directly beneath the one before, so A, B, C stay in that order. SWP_NOACTIVATE keeps the
    // focus where it is, which matters as this runs from a timer while the user may be typing.
    HWND above = HWND_TOP;
    for (HWND window : owned) {
        SetWindowPos(window, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = window;
    }
}

} // namespace

// Null before the MDI client exists and when no document is open, so callers must test the result.
HWND activeDocumentWindow() {
    if (!shell.mdiClient)
        return nullptr;
    HWND child = reinterpret_cast<HWND>(SendMessageA(shell.mdiClient, WM_MDIGETACTIVE, 0, 0));
    return child && IsWindow(child) ? child : nullptr;
}

LRESULT CALLBACK frameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return onCreate(window);
    case WM_DESTROY:
        destroyFrame(window);
        return 0;
    case WM_SIZE:
        return onSize(window, wParam, lParam);
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        return closeFrame(window, message, wParam, lParam);
    case WM_SETTINGCHANGE:
        return onSettingChange(window, wParam, lParam);
    case WM_SETCURSOR:
        return onSetCursor(window, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            // Another activation during the wait starts the count again at four, and SetTimer with
            // the same id replaces the running timer instead of adding a second.
            raisesLeft = kRaiseOwnedTimes;
            SetTimer(window, kRaiseOwnedTimer, kRaiseOwnedDelayMs, nullptr);
        }
        return defaultHandling(window, message, wParam, lParam);
    case WM_TIMER:
        // Timers with other ids are left to the default handling.
        if (wParam != kRaiseOwnedTimer)
            return defaultHandling(window, message, wParam, lParam);
        // The count goes 3, 2, 1, 0, and the timer is stopped at 0. The lift below still runs on
        // that last tick, which makes four in all.
        if (--raisesLeft <= 0)
            KillTimer(window, kRaiseOwnedTimer);
        raiseOwnedWindows();
        return 0;
    case WM_ACTIVATEAPP:
        shell.applicationActive = wParam != 0;
        return defaultHandling(window, message, wParam, lParam);
    case WM_COMMAND:
        return onCommand(window, wParam, lParam);
    case WM_INITMENU:
        return onInitMenu(window, wParam, lParam);
    case WM_MENUSELECT:
        return onMenuSelect(wParam, lParam);
    case WM_DROPFILES:
        return openDroppedFiles(window, reinterpret_cast<HDROP>(wParam));
    case WM_RENDERFORMAT:
    case WM_RENDERALLFORMATS:
    case WM_DESTROYCLIPBOARD:
        handleItemClipboardMessage(window, message);
        return 0;
    case WM_DDE_INITIATE:
        return ddeInitiate(window, reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
    case WM_DDE_EXECUTE:
        return ddeExecuteMessage(window, reinterpret_cast<HWND>(wParam),
                                 reinterpret_cast<HGLOBAL>(lParam));
    case WM_DDE_TERMINATE:
        return ddeTerminate(window, reinterpret_cast<HWND>(wParam));
    case WM_NCDESTROY:
        // By now the child windows, the MDI client among them, have been destroyed, so this
        // message goes to DefWindowProcA directly.
        return DefWindowProcA(window, message, wParam, lParam);
    case kMsgCloseSelectionWindow:
        closeSelectionWindow();
        return 0;
    case kMsgCloseDieRoller:
        closeDieRoller();
        return 0;
    case kMsgCloseTipsWindow:
        closeTipWindow();
        return 0;
    case kMsgCloseScriptDebugger:
        closeScriptDebugger();
        return 0;
    case kMsgHideShortcuts:
        closeShortcutWindow();
        return 0;
    default:
        // The number of this message is known only at run time, so it cannot be a case label. The
        // test against 0 keeps WM_NULL from opening help while the message is not registered.
        if (message == shell.commonDialogHelpMessage && message != 0)
            return onCommonDialogHelp(window);
        return defaultHandling(window, message, wParam, lParam);
    }
}

HWND createFrameWindow(int x, int y, int width, int height) {
    // The window class named by mainSectionName must be registered and the frame's menu loaded
    // before this call. WM_CREATE runs inside it, so shell.frameWindow is already set when it
    // returns.
    return CreateWindowExA(0, shell.mainSectionName.c_str(), shell.windowTitle.c_str(),
                           WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, width, height, nullptr,
                           shell.menus.frame.menu.get(), shell.instance, nullptr);
}
