/*
 * Keeps one current tip and its help context in file-level variables and mirrors them in a single
 * modeless dialog. The setters store the pair first and then push the text to the dialog if it
 * exists, so a tip can be set before the window is opened, and opening shows whatever is current.
 * The dialog does not destroy itself on cancel; it posts a message to the frame. The position goes
 * to the settings when the dialog is destroyed, the start-up choice as soon as its box is clicked.
 */
#include "shell/ui/tips_window.h"

#include "core/preferences.h"
#include "core/settings_store.h"
#include "core/ui/document_messages.h"
#include "core/ui/help.h"
#include "core/ui/modal_dialog.h"
#include "resources/resource.h"
#include "resources/shell_tools_ids.h"
#include "shell/tip_text.h"
#include "shell/ui/shell_state.h"

#include <cstdio>
#include <optional>

namespace {

constexpr const char* kTipsSection = "Tips";
constexpr const char* kMissingTip = "Error: Tip text is missing.";
constexpr int kSheetTip = 4;
constexpr int kSheetWithoutListsTip = 5;
constexpr int kSheetHelpContext = 108;
constexpr int kCornerGap = 8;

// Empty before the first tip, after freeTipText, and when the last requested resource could not be
// loaded; the window then shows kMissingTip.
std::optional<std::string> currentTip;
int currentHelpContext = kNoHelpContext;
HWND tipsDialog = nullptr;

void showCurrentTip() {
    if (tipsDialog)
        SetDlgItemTextA(tipsDialog, IDC_TIP_TEXT, currentTip ? currentTip->c_str() : kMissingTip);
}

// A saved left of -20 or less puts the window in the frame's bottom-right
// corner.
void placeWindow(HWND dialog) {
    SettingsBatch settings;
    std::string location = readSetting(settings, kTipsSection, "Location", "-20 -20", 64);
    int x = -20;
    int y = -20;
    // Both numbers must parse: "100" alone makes sscanf return 1, and the x already read is
    // dropped in favour of the corner.
    if (std::sscanf(location.c_str(), "%d %d", &x, &y) != 2)
        x = y = -20;
    RECT window;
    GetWindowRect(dialog, &window);
    // Only x is tested. With a frame ending at 1000, 700 and a dialog of 300 by 200, x becomes
    // 1000 - 8 - 300 = 692 and y becomes 700 - 8 - 200 = 492.
    if (x < -19) {
        RECT frame;
        GetWindowRect(shell.frameWindow, &frame);
        x = frame.right - kCornerGap - (window.right - window.left);
        y = frame.bottom - kCornerGap - (window.bottom - window.top);
    }
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void saveLocation(HWND dialog) {
    RECT window;
    GetWindowRect(dialog, &window);
    // Two 32-bit numbers take at most 11 characters each, so with the space and the terminator 24
    // of the 32 bytes are used.
    char text[32];
    std::snprintf(text, sizeof text, "%ld %ld", window.left, window.top);
    SettingsBatch settings;
    writeSetting(settings, kTipsSection, "Location", text);
}

void onShowAtStartup(HWND dialog) {
    preferences().showTipWindow = IsDlgButtonChecked(dialog, IDC_TIP_AT_STARTUP) == BST_CHECKED;
    SettingsBatch settings;
    writeSetting(settings, kPreferencesSection, "ShowTipWindow",
                 preferences().showTipWindow ? "1" : "0");
}

void onHelp(HWND dialog) {
    if (currentHelpContext != kNoHelpContext)
        openProgramHelp(dialog, HELP_CONTEXT, static_cast<ULONG_PTR>(currentHelpContext));
    else
        SendMessageA(shell.frameWindow, WM_COMMAND, IDM_HELP_CONTENTS, 0);
}

void onHelpContents() {
    HWND child = reinterpret_cast<HWND>(SendMessageA(shell.mdiClient, WM_MDIGETACTIVE, 0, 0));
    if (child)
        SendMessageA(child, WM_COMMAND, IDM_GAME_SYSTEM_CONTENTS, 0);
    else
        SendMessageA(shell.frameWindow, WM_COMMAND, IDM_HELP_CONTENTS, 0);
}

INT_PTR onCommand(HWND dialog, int id) {
    switch (id) {
    case IDCANCEL:
        // Posted, not sent, so this handler has returned before the frame deals with the message.
        PostMessageA(shell.frameWindow, kMsgCloseTipsWindow, 0, 0);
        return TRUE;
    case IDC_TOOL_HELP:
        onHelp(dialog);
        return TRUE;
    case IDC_TIP_AT_STARTUP:
        onShowAtStartup(dialog);
        return TRUE;
    case IDC_TIP_CONTENTS:
        onHelpContents();
        return TRUE;
    case IDC_TIP_TUTORIAL:
        SendMessageA(shell.frameWindow, WM_COMMAND, IDM_GAME_SYSTEM_TUTORIAL, 0);
        return TRUE;
    default:
        return TRUE;
    }
}

} // namespace

// On failure the text is left as it was, so callers must test the result.
bool loadTipText(int tipId, std::string& text) {
    HRSRC resource = FindResourceA(shell.instance, MAKEINTRESOURCEA(tipId), "TIP");
    if (!resource)
        return false;
    HGLOBAL loaded = LoadResource(shell.instance, resource);
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!bytes)
        return false;
    DWORD size = SizeofResource(shell.instance, resource);
    std::size_t length = 0;
    // The resource may or may not end in a null, so its size bounds the scan and an earlier null
    // cuts the text short.
    while (length < size && bytes[length] != '\0')
        ++length;
    text.assign(bytes, length);
    return true;
}

void setTipText(const std::string& text, int helpContext) {
    currentHelpContext = helpContext;
    currentTip = text;
    showCurrentTip();
}

void setTipFromResource(int tipId, int helpContext) {
    // The help context changes even when the text turns out to be missing.
    currentHelpContext = helpContext;
    std::string text;
    if (loadTipText(tipId, text))
        currentTip = text;
    else
        currentTip.reset();
    showCurrentTip();
}

void setSheetTip(const std::vector<std::string>& listNames) {
    std::string tip;
    if (!listNames.empty() && loadTipText(kSheetTip, tip))
        setTipText(formatSheetTip(tip, listNames), kSheetHelpContext);
    else
        setTipFromResource(kSheetWithoutListsTip, kSheetHelpContext);
}

void openTipsWindow() {
    if (!tipsDialog)
        tipsDialog =
            CreateDialogParamA(shell.instance, "tipWindow", shell.frameWindow, tipWindowDlgProc, 0);
    if (!tipsDialog)
        return;
    // Needed after creation too: tipsDialog is still null while WM_INITDIALOG runs, so the text
    // cannot be set from there.
    showCurrentTip();
    ShowWindow(tipsDialog, SW_SHOW);
    SetActiveWindow(tipsDialog);
}

void closeTipWindow() {
    if (!tipsDialog)
        return;
    // Cleared before the window goes, so that the shell keeps no handle to a destroyed dialog.
    if (shell.activeModelessDialog == tipsDialog)
        shell.activeModelessDialog = nullptr;
    DestroyWindow(tipsDialog);
    tipsDialog = nullptr;
}

void freeTipText() {
    currentTip.reset();
}

HWND tipsWindow() {
    return tipsDialog;
}

int currentTipHelpContext() {
    return currentHelpContext;
}

INT_PTR CALLBACK tipWindowDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        CheckDlgButton(dialog, IDC_TIP_AT_STARTUP,
                       preferences().showTipWindow ? BST_CHECKED : BST_UNCHECKED);
        placeWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        // The window still exists during WM_DESTROY, so its rectangle can still be read.
        saveLocation(dialog);
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            shell.activeModelessDialog = dialog;
        break;
    case WM_COMMAND:
        return onCommand(dialog, LOWORD(wParam));
    default:
        break;
    }
    return commonDlgProc(dialog, message, wParam, lParam);
}
