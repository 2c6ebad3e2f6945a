/*
 * Brings the program up, runs its message loop and returns the exit code. runProgram fixes the
 * order: host and seams, the names and directories in shell, window classes, menus, preferences
 * and font, then the frame, and last the hooks, accelerators and command-line file. Later steps
 * read what earlier ones left in the global shell, so moving one can leave it with a null handle
 * or an empty name. Once running, each message passes through dispatchLoopMessage, which offers it
 * to the debugger, the accelerator tables, MDI and the active modeless dialog before the ordinary
 * dispatch.
 */
#include "shell/ui/startup.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/recent_files.h"
#include "core/resource_strings.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/ui/arrow_buttons.h"
#include "core/ui/dialog_background.h"
#include "core/ui/program_context.h"
#include "datasheets/data_sheet_loads.h"
#include "datasheets/data_sheet_registry_hooks.h"
#include "datasheets/ui/data_sheet_loading_window.h"
#include "datasheets/ui/data_sheet_window.h"
#include "datasheets/used_data_sheets.h"
#include "dialogs/dlg_item_value.h"
#include "dialogs/ui/spin_control.h"
#include "dialogs/ui/window_dialog_controls.h"
#include "filters/filter_variables.h"
#include "filters/ui/text_file_window.h"
#include "items/auto_items.h"
#include "items/item_builtins.h"
#include "items/ui/auto_item_dialogs.h"
#include "items/ui/category_items_dialog.h"
#include "items/ui/item_clipboard_window.h"
#include "items/ui/item_entry_edit.h"
#include "items/ui/list_line_drawing.h"
#include "keywords/ui/screen_resolution.h"
#include "mds/ui/macro_arg_dialog.h"
#include "mds/ui/mds_editor_window.h"
#include "printing/ui/designer_window.h"
#include "resources/resource.h"
#include "rules/rule_file.h"
#include "scripts/ui/script_debugger_window.h"
#include "sheetwindows/ui/sheet_windows.h"
#include "shell/source_scan.h"
#include "shell/ui/button_bar.h"
#include "shell/ui/frame_services_impl.h"
#include "shell/ui/frame_window.h"
#include "shell/ui/group_file_window.h"
#include "shell/ui/help_hook.h"
#include "shell/ui/open_files.h"
#include "shell/ui/program_host.h"
#include "shell/ui/program_seams.h"
#include "shell/ui/read_preferences.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/shortcut_window.h"
#include "shell/ui/status_bar.h"
#include "shell/ui/tips_window.h"

#include <commctrl.h>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <float.h>
#include <new>
#include <string>

// Filled step by step during start-up and shared by the shell's windows; destroyFrame empties part
// of it again.
ShellState shell;

namespace {

std::string currentFolder() {
    char folder[MAX_PATH] = "";
    const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    // When the path does not fit, the call returns the size it needs, so a length at or above the
    // buffer size gives an empty string.
    return length > 0 && length < sizeof folder ? std::string(folder) : std::string();
}

constexpr int kDiceIcon = 14;
constexpr int kFrameIcon = 1;
// Zero-based, as GetSubMenu counts: 3 is the fourth entry of the menu bar.
constexpr int kFrameWindowList = 3;
constexpr int kStartupTip = 2;

// An icon of 0 leaves the class without one. The name must not be registered yet by this instance,
// or the call fails and gives false.
bool registerClass(const char* name, WNDPROC procedure, UINT style, int extraBytes, int icon,
                   HBRUSH background) {
    WNDCLASSA windowClass{};
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    // Room kept with each window of the class; the button bar asks for one pointer.
    windowClass.cbWndExtra = extraBytes;
    windowClass.hInstance = shell.instance;
    windowClass.hIcon = icon ? LoadIconA(shell.instance, MAKEINTRESOURCEA(icon)) : nullptr;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass) != 0;
}

// The die roller's dialog class: the system dialog class with our icon.
bool registerDiceClass() {
    WNDCLASSA dialogClass{};
    // Copies the system class whole, with its window procedure and extra bytes, so windows of the
    // new class still behave as dialogs; only the fields set below differ.
    if (!GetClassInfoA(nullptr, MAKEINTRESOURCEA(32770), &dialogClass))
        return false;
    dialogClass.hInstance = shell.instance;
    dialogClass.hIcon = LoadIconA(shell.instance, MAKEINTRESOURCEA(kDiceIcon));
    dialogClass.lpszMenuName = nullptr;
    dialogClass.lpszClassName = "BrisDiceClass";
    return RegisterClassA(&dialogClass) != 0;
}

// A class background may be a system colour number plus one instead of a real brush, the one
// keeping colour 0 apart from "no brush". COLOR_BTNFACE, 15, becomes 16. Nothing is allocated, so
// nothing needs freeing.
HBRUSH systemBrush(int colour) {
    return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colour + 1));
}

void loadKindMenu(KindMenu& kind, const char* name, int windowListPosition) {
    kind.menu.reset(LoadMenuA(shell.instance, name));
    // This handle points into the menu just loaded and dies with it. It is null when the menu is
    // missing or the entry at that position opens no submenu.
    kind.windowList = kind.menu ? GetSubMenu(kind.menu.get(), windowListPosition) : nullptr;
}

// The "List Format" submenu is the one whose first entry is the first format.
HMENU findListFormatMenu(HMENU menu) {
    // A null menu counts as -1 entries, so the loop is skipped and the result is null.
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        HMENU submenu = GetSubMenu(menu, i);
        if (!submenu)
            continue;
        // GetMenuItemID gives -1 for an entry that itself opens a submenu, so such a first entry
        // does not match and the search goes deeper.
        if (GetMenuItemID(submenu, 0) == IDM_FIRST_LIST_FORMAT)
            return submenu;
        if (HMENU found = findListFormatMenu(submenu))
            return found;
    }
    return nullptr;
}

void loadRichEditLibrary() {
    // Loading the library is what registers the rich edit window class, so it must stay loaded
    // while such windows exist. richEdit2 records which of the two was found, and stays false when
    // the older one steps in or neither loads.
    shell.richEditLibrary.reset(LoadLibraryA("RICHED20.DLL"));
    shell.richEdit2 = shell.richEditLibrary != nullptr;
    if (!shell.richEditLibrary)
        shell.richEditLibrary.reset(LoadLibraryA("riched32.dll"));
}

// Lets an interrupted computation go on after a floating-point fault.
void fpeSignalHandler(int) {
    _fpreset();
    // The runtime puts SIGFPE back to its default before calling a handler; without this line a
    // second fault would end the program.
    std::signal(SIGFPE, fpeSignalHandler);
}

void showFrame(int showState) {
    // A frame remembered as maximised overrides the state the program was launched with.
    ShowWindow(shell.frameWindow, preferences().maximized ? SW_SHOWMAXIMIZED : showState);
    UpdateWindow(shell.frameWindow);
}

// Tab between controls, Esc and the dialog manager for the active modeless
// dialog; true when the message was consumed.
bool handleModelessDialogKey(MSG& message) {
    HWND dialog = shell.activeModelessDialog;
    if (message.message == WM_KEYDOWN) {
        // Tab moves within the parent of the focused control, which need not be the dialog itself.
        HWND parent = GetParent(message.hwnd);
        if (message.wParam == VK_TAB) {
            // A negative key state means the key is down, so Shift+Tab walks backwards.
            bool previous = GetKeyState(VK_SHIFT) < 0;
            if (HWND next = GetNextDlgTabItem(parent, message.hwnd, previous))
                SetFocus(next);
            // Tab is consumed even when there is no control to move to.
            return true;
        }
        // Only for direct children of the dialog; Esc in a deeper control goes on to
        // IsDialogMessage.
        if (message.wParam == VK_ESCAPE && parent == dialog) {
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        }
    }
    // A true result means the message has already been translated and dispatched, so the caller
    // must not dispatch it again.
    return IsDialogMessageA(dialog, &message);
}

// The first taker ends the journey, so the order is a priority. Accelerators come before the
// modeless dialog: a key found in a table becomes a frame command even while such a dialog is
// active.
void dispatchLoopMessage(MSG& message) {
    if (translateScriptDebuggerMessage(message))
        return;
    if (shell.currentAccelerators &&
        TranslateAcceleratorA(shell.frameWindow, shell.currentAccelerators, &message))
        return;
    if (shell.scriptMenuAccelerators &&
        TranslateAcceleratorA(shell.frameWindow, shell.scriptMenuAccelerators, &message))
        return;
    // Handles the MDI keys such as Ctrl+F4 and Ctrl+F6, which must be tried before
    // TranslateMessage.
    if (shell.mdiClient && TranslateMDISysAccel(shell.mdiClient, &message))
        return;
    if (shell.activeModelessDialog && handleModelessDialogKey(message))
        return;
    // Posts the character messages that typing depends on; keys consumed above produce none.
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

} // namespace

void initShellState(HINSTANCE instance) {
    shell.instance = instance;
    char modulePath[MAX_PATH];
    DWORD length = GetModuleFileNameA(instance, modulePath, sizeof modulePath);
    // A truncated path comes back with the full buffer size as its length; the directories are
    // then left as they were.
    if (length > 0 && length < sizeof modulePath) {
        std::string path(modulePath, length);
        ShellDirectories& directories = shellDirectories();
        // Cuts at the last backslash: C:\Apps\prog.exe gives C:\Apps.
        directories.program = path.substr(0, path.find_last_of('\\'));
        directories.source = directories.program;
    }
    // This string serves both as the frame's class name and as the settings section, so it must be
    // loaded before registerWindowClasses and readPreferences.
    loadStringToString(IDS_MAIN_SECTION, shell.mainSectionName);
    loadStringToString(IDS_WINDOW_TITLE, shell.windowTitle);
}

int registerWindowClasses() {
    const UINT redraw = CS_HREDRAW | CS_VREDRAW;
    // The chain stops at the first failure, so no later registration can overwrite the error code
    // shown below.
    bool registered =
        registerDiceClass() &&
        registerClass(shell.mainSectionName.c_str(), frameWndProc, redraw, 0, kFrameIcon,
                      systemBrush(COLOR_APPWORKSPACE)) &&
        registerClass(kStatusBarClass, statusBarWndProc, redraw, 0, 0,
                      systemBrush(COLOR_BTNFACE)) &&
        registerClass(kButtonBarClass, buttonBarWndProc, redraw, sizeof(void*), 0,
                      systemBrush(COLOR_BTNFACE)) &&
        registerClass(kToolTipClass, toolTipWndProc, 0, 0, 0, nullptr) && registerShortcutClass() &&
        registerSheetWindowClasses(shell.instance) && registerSpinControlClass(shell.instance) &&
        registerDataSheetWindowClass(shell.instance) &&
        registerTabbedDataSheetClass(shell.instance) &&
        registerTextFileWindowClass(shell.instance) &&
        registerDesignerWindowClass(shell.instance) && registerGroupFileWindowClass(shell.instance);
    if (!registered) {
        showMessage("Error registering classes: error code %ld", static_cast<long>(GetLastError()));
        return 0;
    }
    return 1;
}

void loadMenus() {
    ShellMenus& menus = shell.menus;
    loadKindMenu(menus.frame, "Vorn", kFrameWindowList);
    loadKindMenu(menus.charsheet, "VornChar", 6);
    // The search covers only the fifth entry of the character sheet menu and leaves listFormat
    // alone when that menu did not load.
    if (menus.charsheet.menu)
        menus.listFormat = findListFormatMenu(GetSubMenu(menus.charsheet.menu.get(), 4));
    loadKindMenu(menus.richEdit, "VornRichEd", 6);
    loadKindMenu(menus.printTemplate, "VornPTEMP", 8);
    // Borrowed handles into the print template menu. The third is nested: it is the submenu at
    // position 7 inside the one at position 6, so the second must be fetched before it.
    if (HMENU menu = menus.printTemplate.menu.get()) {
        menus.printTemplateMenus[0] = GetSubMenu(menu, 5);
        menus.printTemplateMenus[1] = GetSubMenu(menu, 6);
        menus.printTemplateMenus[2] = GetSubMenu(menus.printTemplateMenus[1], 7);
    }
    loadKindMenu(menus.text, "VornText", 4);
    loadKindMenu(menus.datasheet, "VornDATA", 5);
    loadKindMenu(menus.tabbedDatasheet, "LumTDS", 5);
    loadKindMenu(menus.dialogEditor, "VornDLGED", 6);
}

// Tables loaded from resources are released by the system when the program ends, so there is no
// matching free.
void loadAccelerators() {
    ShellAccelerators& tables = shell.accelerators;
    tables.macroDatasheet = LoadAcceleratorsA(shell.instance, "MDSACCEL");
    tables.frame = LoadAcceleratorsA(shell.instance, "VornACCEL");
    tables.edit = LoadAcceleratorsA(shell.instance, "VornEDITACCEL");
    tables.list = LoadAcceleratorsA(shell.instance, "LISTACCEL");
    tables.printTemplate = LoadAcceleratorsA(shell.instance, "PRTACCEL");
    tables.text = LoadAcceleratorsA(shell.instance, "VornTEXT");
    tables.richEdit = LoadAcceleratorsA(shell.instance, "VornRICHED");
    // Until this is set, dispatchLoopMessage skips the step for the current table.
    shell.currentAccelerators = tables.frame;
}

void createSharedFont() {
    // Eight points: what the smallest "MS Sans Serif" bitmap size gives on
    // the systems this font was chosen for; a request of 8 pixels would get a
    // scaled font too small to read.
    WindowDc screen(nullptr);
    LOGFONTA font{};
    // A negative height asks for the character height without internal leading. At 96 dots per
    // inch, 8 * 96 / 72 rounds to 11, so the height is -11.
    font.lfHeight = -MulDiv(8, GetDeviceCaps(screen.get(), LOGPIXELSY), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpyA(font.lfFaceName, "MS Sans Serif");
    shell.sharedFont.reset(CreateFontIndirectA(&font));
}

void finishFrameCreation() {
    const Preferences& prefs = preferences();
    setDialogBackground(prefs.setDlgBGColor, static_cast<COLORREF>(prefs.dlgBGColor));
    loadListDrawingResources(shell.instance);
    loadArrowBitmaps();
    SettingsBatch settings;
    // -1 stands for a missing setting. The system's own choice is passed as well, with 1 when
    // Windows has none, and resolveMeasure decides between them.
    preferences().measure =
        resolveMeasure(readSettingInt(settings, shell.mainSectionName, "Measure", -1),
                       static_cast<long>(GetProfileIntA("intl", "iMeasure", 1)));
}

int runMessageLoop() {
    MSG message{};
    try {
        // GetMessage returns 0 for the quit message and -1 on an error; testing for more than 0
        // ends the loop on both instead of spinning on a failure.
        while (GetMessageA(&message, nullptr, 0, 0) > 0)
            dispatchLoopMessage(message);
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return 0;
    }
    // For the quit message this is the value given to PostQuitMessage.
    return static_cast<int>(message.wParam);
}

int runProgram(HINSTANCE instance, const char* commandLine, int showState) {
    // The host first: whatever follows may have to report.
    ProgramHost host;
    // Declared after the host, so it is undone first and the host outlives its own installation.
    const HostInstallation installed(&host);
    installProgramSeams();
    initShellState(instance);
    // The user has already been told by registerWindowClasses, and no window exists yet to take
    // down.
    if (!registerWindowClasses())
        return 0;
    loadRichEditLibrary();
    loadMenus();
    // Taken before the folder kept from the last run becomes the current one.
    const std::string startFolder = currentFolder();
    int x, y, width, height;
    readPreferences(x, y, width, height);

    // Must come before the frame and its bars, because the status bar takes its height from this
    // font while it is being created.
    createSharedFont();
    loadScreenPixelsPerInch();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    InitCommonControls();
    if (!createFrameWindow(x, y, width, height))
        return 0;
    showFrame(showState);
    initShortcutWindow(shell.frameWindow);
    readRecentFiles();

    // Not fatal: start-up goes on after the message.
    if (!installHelpHook())
        showMessage("Unable to install help hook");
    loadAccelerators();
    scanSourceDirectory();
    std::signal(SIGFPE, fpeSignalHandler);
    // Set before the command-line file is opened, so that file is handled as in a running program.
    shell.startupComplete = true;
    setStatusTextId(IDS_DEFAULT_STATUS);
    setTipFromResource(kStartupTip, kNoHelpContext);
    if (commandLine && *commandLine)
        openCommandLineFile(shell.frameWindow, commandLine, startFolder);
    // After the file: opening it brings the frame to the top, which would
    // leave the tips window hidden behind it under Wine.
    if (preferences().showTipWindow)
        openTipsWindow();

    // Returns once the frame's destruction has posted the quit message, or after memory has run
    // out.
    int exitCode = runMessageLoop();
    removeHelpHook();
    return exitCode;
}
