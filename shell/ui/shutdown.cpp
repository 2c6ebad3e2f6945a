/*
 * Takes the program from a close request to the quit message. closeFrame refuses while a script is
 * stopped or busy or while a document window remains, and otherwise passes the message to the
 * default frame procedure, except for the session query, which it answers itself. destroyFrame
 * then tears the shell down in a fixed order, with the settings written while the frame can still
 * be measured. Both lean on the global shell for the MDI client and the shared handles.
 */
#include "shell/ui/shutdown.h"
#include "dialogs/script_post_queue.h"
#include "dialogs/skin_pictures.h"

#include "core/deferred_deletion.h"
#include "core/host.h"
#include "core/preferences.h"
#include "core/recent_files.h"
#include "core/settings_store.h"
#include "core/ui/arrow_buttons.h"
#include "core/ui/dialog_background.h"
#include "core/ui/number_separators.h"
#include "datasheets/data_sheet_reader.h"
#include "files/file_catalogue.h"
#include "items/ui/list_line_drawing.h"
#include "printing/designer_switches.h"
#include "printing/ui/designer_state.h"
#include "resources/resource.h"
#include "scripts/ui/script_debugger_window.h"
#include "sheetfile/sheet_cache.h"
#include "shell/ui/die_roller.h"
#include "shell/ui/group_file_window.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/shortcut_window.h"
#include "shell/ui/tips_window.h"
#include "shell/ui/update_sheets_dialog.h"

namespace {

// Only the MDI client's own children are documents: their controls and
// the windows inside them must not be asked to close or be destroyed.
bool isDocumentWindow(HWND window) {
    // A child of the client that has an owner is the icon title MDI makes for a minimised
    // document, not a document itself.
    return GetParent(window) == shell.mdiClient && !GetWindow(window, GW_OWNER);
}

// A minimised frame would save its icon's place; keep its restored one.
std::optional<WindowRect> frameRect(HWND frame) {
    RECT rect;
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement fails unless the length is filled in first.
    placement.length = sizeof placement;
    if (IsIconic(frame) && GetWindowPlacement(frame, &placement))
        rect = placement.rcNormalPosition;
    else if (!GetWindowRect(frame, &rect))
        return std::nullopt;
    // Corners become origin and size: left 100 and right 740 give a width of 640.
    return WindowRect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::string currentDirectory() {
    char directory[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    // A length of sizeof directory or more is the size that would have been needed, with no path
    // copied, so it counts as failure.
    return length > 0 && length < sizeof directory ? std::string(directory, length) : std::string();
}

void writeSettingsBack(HWND frame) {
    SettingsBatch settings;
    writeExitPreferences(settings, shell.mainSectionName, preferences(), frameRect(frame),
                         currentDirectory());
    writeDesignerSwitches(settings, shell.mainSectionName,
                          {designerSettings().snapToGrid, designerSettings().showRuler});
}

void freeMenus(HWND frame) {
    // The frame would destroy whichever menu it shows; all of them are ours.
    SetMenu(frame, nullptr);
    ShellMenus& menus = shell.menus;
    // Submenus go with the menu that holds them, so the window-list handles need no freeing of
    // their own.
    for (KindMenu* kind : {&menus.printTemplate, &menus.text, &menus.datasheet,
                           &menus.tabbedDatasheet, &menus.dialogEditor})
        kind->menu.reset();
    for (KindMenu* kind : {&menus.frame, &menus.charsheet, &menus.richEdit})
        kind->menu.reset();
    freeGroupFileMenu();
}

} // namespace

BOOL CALLBACK closeEnumProc(HWND window, LPARAM) {
    if (!isDocumentWindow(window))
        return TRUE;
    // Restored before the query, so a window that has something to ask does so at its normal size.
    SendMessageA(shell.mdiClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(window), 0);
    if (!SendMessageA(window, WM_QUERYENDSESSION, 0, 0))
        return TRUE;
    // The client must do the destroying, since it keeps the list of documents and picks the next
    // active one.
    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    return TRUE;
}

BOOL CALLBACK sendMsgEnumProc(HWND window, LPARAM message) {
    if (isDocumentWindow(window))
        SendMessageA(window, static_cast<UINT>(message), 0, 0);
    return TRUE;
}

void closeAllDocumentWindows() {
    // With a null parent EnumChildWindows would walk the top-level windows of the desktop instead.
    if (shell.mdiClient)
        EnumChildWindows(shell.mdiClient, closeEnumProc, 0);
}

void sendToDocumentWindows(UINT message) {
    if (shell.mdiClient)
        EnumChildWindows(shell.mdiClient, sendMsgEnumProc, message);
}

LRESULT closeFrame(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    if (scriptDebuggerStopped()) {
        showMessageCaption(frame, "Debugger Active", kMessageExclamation,
                           "The debugger must be closed before the application can exit.");
        return 0;
    }
    if (scriptPostQueue().isProgramBusy())
        return 0;
    closeAllDocumentWindows();
    // A child still there after the round has refused to close, which cancels the whole exit.
    if (shell.mdiClient && GetWindow(shell.mdiClient, GW_CHILD))
        return 0;
    // The documents are already closed when the session query gets its yes.
    if (message == WM_QUERYENDSESSION)
        return TRUE;
    return DefFrameProcA(frame, shell.mdiClient, message, wParam, lParam);
}

void destroyFrame(HWND frame) {
    // The help viewer outlives the program unless it is told to go.
    WinHelpA(frame, shell.helpFilePath.c_str(), HELP_QUIT, 0);
    closeScriptDebugger();
    closeDieRoller();
    closeTipWindow();
    closeUpdateCharsheetsDlg();
    freeTipText();
    destroyShortcutWindow();
    // Needs the live frame for its rectangle and the section name held in shell.
    writeSettingsBack(frame);
    freeNumberSeparators();
    writeRecentFiles();
    freeMenus(frame);
    freeDialogBackground();
    freeListDrawingResources();
    freeArrowBitmaps();
    deleteScheduledFiles();
    // Sheets read for other sheets' formulas refer to their game systems.
    releaseAllCachedSheets();
    freeFileTypeCatalogue();
    freeAllGameSystems();
    freeAllSkinPictures();
    shell.richEditLibrary.reset();
    // Cleared handles turn later calls such as refreshStatusText and sendToDocumentWindows into
    // no-ops.
    shell.statusBar = nullptr;
    shell.mdiClient = nullptr;
    shell.frameWindow = nullptr;
    // Ends runMessageLoop with exit code 0.
    PostQuitMessage(0);
}
