/*
 * Runs setup from the first look at the payload to the removal of the extracted files, around one
 * modeless dialog. The payload is opened once for the texts, closed, and opened again when work
 * begins. That work starts either with Next, which first searches for a previous version, or in
 * install mode with a message the dialog posts to itself. Both ways meet in extractAndLaunch,
 * after which the dialog is hidden and a timer polls the installer until a quit message ends the
 * loop. The handlers share one SetupApp, reached through the dialog's user data.
 */
#include "setup/ui/update_dialog.h"

#include "setup/extraction_directory.h"
#include "setup/resource.h"
#include "setup/ui/folder_browser.h"

namespace {

constexpr UINT_PTR kInstallerTimer = 1;
constexpr UINT kInstallerPollMs = 1000;
constexpr UINT kStartInstall = WM_APP + 1;

// Valid only once WM_INITDIALOG has stored the pointer; messages sent before that, such as
// WM_SETFONT, must not come here.
SetupApp& appOf(HWND dialog) {
    return *reinterpret_cast<SetupApp*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

std::string windowText(HWND window) {
    int length = GetWindowTextLengthA(window);
    // One character more than the length leaves room for the terminator. The reported length can
    // exceed the real one, so the text is then cut to what was copied.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, text.data(), length + 1)));
    return text;
}

// The template's text with the application name in place of its "%s".
std::string withApplicationName(std::string text, const std::string& name) {
    // Only the first "%s" is replaced: "Update %s" with the name "Demo" has it at 7 and becomes
    // "Update Demo". A text without one comes back unchanged.
    std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

// Cancel is left out on purpose of this pair: it must stay usable while a search runs.
void enableCommands(HWND dialog, bool enable) {
    EnableWindow(GetDlgItem(dialog, IDOK), enable);
    EnableWindow(GetDlgItem(dialog, IDC_BROWSE), enable);
}

void centreOnScreen(HWND dialog) {
    RECT box;
    GetWindowRect(dialog, &box);
    // On a screen 1920 wide, a dialog 400 wide gets x = (1920 - 400) / 2 = 760.
    int x = (GetSystemMetrics(SM_CXSCREEN) - (box.right - box.left)) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - (box.bottom - box.top)) / 2;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Extracts the payload and starts the installer; on success the dialog hides
// and the timer waits for the installer to end.
bool extractAndLaunch(HWND dialog, SetupApp& app, const std::string& found) {
    // Extraction comes first because the installer is started from the extraction directory. If
    // either step fails, no timer is set and the dialog stays visible.
    if (!extractAllRecords(app.session, app.host, app.tempBase) ||
        !app.installer.launchInstalledSetup(app.session, app.host, found))
        return false;
    SetTimer(dialog, kInstallerTimer, kInstallerPollMs, nullptr);
    ShowWindow(dialog, SW_HIDE);
    return true;
}

void onInitDialog(HWND dialog, SetupApp& app) {
    const UpdateInfo& info = app.session.updateInfo;
    const std::string& name = app.session.applicationName;
    SetDlgItemTextA(dialog, IDC_STATUS, "");
    SetDlgItemTextA(dialog, IDC_DIRECTORY, app.session.installedDirectory.c_str());
    // A title in the update information is used as it stands; the application name is filled in
    // only in the template's own text, which serves as the fallback. The message below follows the
    // same rule.
    std::string caption =
        info.getUpdateInfoValue("Update", "Title", withApplicationName(windowText(dialog), name));
    SetWindowTextA(dialog, caption.c_str());
    HWND message = GetDlgItem(dialog, IDC_MESSAGE);
    std::string text = info.getUpdateInfoValue("Update", "Message",
                                               withApplicationName(windowText(message), name));
    SetWindowTextA(message, text.c_str());
    if (app.session.installMode) {
        enableCommands(dialog, false);
        // Posted rather than called, so that the work begins in the message loop, after
        // setupWinMain has shown the dialog. Otherwise that ShowWindow would bring back a dialog
        // extractAndLaunch had just hidden.
        PostMessageA(dialog, kStartInstall, 0, 0);
    }
}

void onBrowse(HWND dialog) {
    HWND edit = GetDlgItem(dialog, IDC_DIRECTORY);
    std::string path = windowText(edit);
    if (browseForFolder(dialog, "Installation Directory", path))
        SetWindowTextA(edit, path.c_str());
}

void searchAndLaunch(HWND dialog, SetupApp& app) {
    SetupSession& session = app.session;
    std::string found;
    int ok = searchPreviousVersion(session, app.host, windowText(GetDlgItem(dialog, IDC_DIRECTORY)),
                                   found);
    // The directory in the edit field is tried first, then the whole of drive C. A cancelled
    // search gets neither the second try nor the error box.
    if (!ok && !session.cancelled) {
        ok = searchPreviousVersion(session, app.host, "c:\\", found);
        if (ok)
            SetDlgItemTextA(dialog, IDC_DIRECTORY, found.c_str());
    }
    if (ok)
        extractAndLaunch(dialog, app, found);
    else if (!session.cancelled)
        app.host.showError(
            "No previous version of this application can be found.\r\n\r\nUse the Browse button "
            "to indicate the directory where\r\nthe previous version of the application was "
            "installed.\r\nIf it is not installed, please re-install it from the "
            "original\r\ninstallation disks, then re-run this update.",
            "Error");
}

void onNext(HWND dialog, SetupApp& app) {
    SetupSession& session = app.session;
    if (openPayload(session, app.host) && readUpdateInfo(session, app.host)) {
        enableCommands(dialog, false);
        // Both flags are set before the search: searchAndLaunch tests cancelled, and keepSearching
        // goes on only while searching is true.
        session.cancelled = false;
        session.searching = true;
        searchAndLaunch(dialog, app);
    }
    // Reached on success and failure alike, so the user can try again after a failed attempt and
    // the payload does not stay open.
    enableCommands(dialog, true);
    session.searching = false;
    session.payload.close();
    SetDlgItemTextA(dialog, IDC_STATUS, "");
}

// The buttons are disabled in install mode, so a failure leaves nothing to retry and ends the
// program. After a successful start, onTimer does that instead.
void onStartInstall(HWND dialog, SetupApp& app) {
    bool started = openPayload(app.session, app.host) && readUpdateInfo(app.session, app.host) &&
                   extractAndLaunch(dialog, app, "");
    app.session.payload.close();
    if (!started)
        PostQuitMessage(0);
}

// During a search this only clears the flag, which keepSearching reports back once the click has
// been dispatched; the dialog stays open. At other times it ends the program.
void onCancel(SetupApp& app) {
    if (app.session.searching)
        app.session.searching = false;
    else
        PostQuitMessage(0);
}

void onTimer(HWND dialog, SetupApp& app) {
    if (!app.installer.finished())
        return;
    // Stopped first, so that no further tick repeats the quit message.
    KillTimer(dialog, kInstallerTimer);
    PostQuitMessage(0);
}

INT_PTR CALLBACK updateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // Must come before the other steps, since appOf reads this pointer.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        appOf(dialog).host.setDialog(dialog);
        onInitDialog(dialog, appOf(dialog));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            onNext(dialog, appOf(dialog));
            return TRUE;
        case IDC_BROWSE:
            onBrowse(dialog);
            return TRUE;
        case IDCANCEL:
            onCancel(appOf(dialog));
            return TRUE;
        }
        return FALSE;
    case kStartInstall:
        onStartInstall(dialog, appOf(dialog));
        return TRUE;
    case WM_TIMER:
        if (wParam == kInstallerTimer)
            onTimer(dialog, appOf(dialog));
        return TRUE;
    }
    return FALSE;
}

} // namespace

// The address of app travels through the creation parameter to WM_INITDIALOG and is kept by the
// dialog, so app must outlive the window.
HWND createUpdateDialog(HINSTANCE instance, SetupApp& app) {
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_UPDATE), nullptr, updateDlgProc,
                                     reinterpret_cast<LPARAM>(&app));
    if (dialog)
        centreOnScreen(dialog);
    return dialog;
}

int setupWinMain(HINSTANCE instance, const std::string& dataFile, int showState) {
    SetupApp app;
    app.session.dataFile = dataFile;
    app.tempBase = temporaryBase();
    // Read before the dialog exists, because onInitDialog takes its caption and message from the
    // update information. A failure here ends setup without showing the dialog.
    if (!openPayload(app.session, app.host))
        return 0;
    if (!readUpdateInfo(app.session, app.host))
        return 0;
    app.session.payload.close();

    HWND dialog = createUpdateDialog(instance, app);
    int exitCode = 0;
    if (dialog) {
        ShowWindow(dialog, showState);
        MSG message;
        // GetMessageA gives 0 for the quit message and -1 for an error; the comparison ends the
        // loop on both.
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            // A modeless dialog gets its Tab, Enter and Escape handling from this call. A message
            // it has processed must not be dispatched a second time.
            if (!IsDialogMessageA(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
        exitCode = static_cast<int>(message.wParam);
        // The host forgets the window before it is destroyed, so that it holds no stale handle.
        app.host.setDialog(nullptr);
        DestroyWindow(dialog);
    }
    // Waits until the loop is over, since the installer runs from this directory. The name is
    // empty when no directory was made.
    if (!app.session.extractionDirectory.empty())
        removeTempDirectory(app.session.extractionDirectory);
    return exitCode;
}
