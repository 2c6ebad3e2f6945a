/*
 * Runs a batch update over a list of sheet files from a modeless dialog. Each dialog owns a
 * heap-allocated state, created in WM_INITDIALOG, reached through DWLP_USER and deleted in
 * WM_DESTROY. The batch runs on the user interface thread and pumps messages between sheets, so
 * commands can arrive in the middle of it; the busy and cancelled flags tell the handlers and the
 * loop about each other. Finished sheets leave the first list, and those that compared as
 * different enter the second, from which they can be opened. A modal report ends the batch.
 */
#include "shell/ui/update_sheets_dialog.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "core/ui/folder_browser.h"
#include "core/ui/frame_services.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "files/sheet_file_set.h"
#include "files/sheet_update.h"
#include "files/ui/control_enabling.h"
#include "files/ui/sheet_file_list.h"
#include "filters/filter_choice.h"
#include "resources/group_work_ids.h"
#include "sheet/game_systems.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/update_report_dialog.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

constexpr DWORD kUpdateHelpContext = 184;
constexpr const char* kOriginal = "(Original)";
constexpr const char* kNoScript = "(None)";

// The choices of the last update, offered again while the program runs.
struct UpdateChoices {
    // An empty name stands for the "(Original)" or "(None)" entry.
    std::string templateName;
    std::string scriptName;
};
UpdateChoices rememberedChoices;

struct UpdateDialog {
    SheetFileSet toUpdate;
    SheetFileSet differences;
    // True only while runUpdate works through the list; closing then means cancelling.
    bool busy = false;
    // Set by commands handled inside pumpPendingMessages and read by the loop right after it.
    bool cancelled = false;
};

// The one live dialog, or null; pumpPendingMessages also needs it for keyboard handling.
HWND updateDialog = nullptr;

UpdateDialog& stateOf(HWND dialog) {
    return *reinterpret_cast<UpdateDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

std::string controlText(HWND dialog, int id) {
    char text[MAX_PATH] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Empty when nothing is selected or when the entry would not fit the buffer.
std::string comboSelection(HWND dialog, int id) {
    const LRESULT index = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return {};
    char text[MAX_PATH] = "";
    // CB_GETLBTEXT takes no buffer size, so the length is checked first: 259 characters and the
    // terminator just fill the 260 bytes.
    if (SendDlgItemMessageA(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) >=
        static_cast<LRESULT>(sizeof text))
        return {};
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text));
    return text;
}

// The source directory's files matching the pattern, after the "none" entry;
// the remembered one is selected by prefix, else the first.
void fillFileCombo(HWND dialog, int id, const char* none, const char* extension,
                   const std::string& remembered) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none));
    std::error_code error;
    // With the error code overload a directory that cannot be opened gives an empty loop instead
    // of an exception, and the combo then holds just the "none" entry.
    for (const auto& entry :
         std::filesystem::directory_iterator(shellDirectories().source, error)) {
        // The length test needs something before the extension: "a.cst" has 5 characters and
        // passes, a file named ".cst" does not.
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && name.size() > 4 &&
            equalTextNoCase(std::string_view(name).substr(name.size() - 4), extension))
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    LRESULT selected =
        remembered.empty()
            ? 0
            : SendMessageA(combo, CB_FINDSTRING, 0, reinterpret_cast<LPARAM>(remembered.c_str()));
    // A remembered file that has since disappeared gives CB_ERR, which falls back to the first
    // entry.
    SendMessageA(combo, CB_SETCURSEL, selected == CB_ERR ? 0 : static_cast<WPARAM>(selected), 0);
}

void enableUpdateControls(HWND dialog) {
    UpdateDialog& state = stateOf(dialog);
    // This general switch has to come first, because the calls below override it for single
    // controls.
    enableControlsExcept(dialog, !state.busy, GetDlgItem(dialog, IDC_UPDATE_CANCEL));
    EnableWindow(GetDlgItem(dialog, IDC_UPDATE_CANCEL), state.busy);
    EnableWindow(GetDlgItem(dialog, IDC_UPDATE_PROGRESS), state.busy);
    if (state.busy)
        return;
    const bool hasFiles = state.toUpdate.getSheetFileCount() > 0;
    EnableWindow(GetDlgItem(dialog, IDC_UPDATE_OPEN),
                 state.differences.getSelectedSheetFile() >= 0);
    EnableWindow(GetDlgItem(dialog, IDOK), hasFiles);
    EnableWindow(GetDlgItem(dialog, IDC_UPDATE_REMOVE), hasFiles);
    // Both CB_ERR and index 0, the position of "(None)", fail this test, so comparing is offered
    // only with a script chosen.
    EnableWindow(GetDlgItem(dialog, IDC_UPDATE_COMPARE),
                 SendDlgItemMessageA(dialog, IDC_UPDATE_SCRIPT, CB_GETCURSEL, 0, 0) > 0);
}

INT_PTR onInit(HWND dialog, LPARAM) {
    auto* state = new UpdateDialog;
    // Must be stored before enableUpdateControls below, which fetches the state from the window.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    centerWindow(dialog);
    SetDlgItemTextA(dialog, IDC_UPDATE_DESTINATION, kOriginal);
    {
        SettingsBatch settings;
        // A missing setting reads as -1, which is not 0, so the box starts out checked.
        const long compare = readSettingInt(settings, shell.mainSectionName, "UseCompareExp", -1);
        CheckDlgButton(dialog, IDC_UPDATE_COMPARE, compare != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    attachSheetFileList(state->differences, GetDlgItem(dialog, IDC_UPDATE_DIFFERENCES));
    attachSheetFileList(state->toUpdate, GetDlgItem(dialog, IDC_UPDATE_FILES));
    fillFileCombo(dialog, IDC_UPDATE_TEMPLATE, kOriginal, ".cst", rememberedChoices.templateName);
    fillFileCombo(dialog, IDC_UPDATE_SCRIPT, kNoScript, ".cnv", rememberedChoices.scriptName);
    enableUpdateControls(dialog);
    return TRUE;
}

void browseDestination(HWND dialog) {
    std::string path = controlText(dialog, IDC_UPDATE_DESTINATION);
    if (path.empty() || path == kOriginal)
        path = std::filesystem::current_path().string();
    else
        path = std::filesystem::absolute(path).string();
    if (!chooseFolder(dialog, "Select the directory where the updated files should be placed.",
                      path))
        return;
    // An empty path brings the "(Original)" marker back, which destinationFolder turns into an
    // empty destination.
    SetDlgItemTextA(dialog, IDC_UPDATE_DESTINATION, path.empty() ? kOriginal : path.c_str());
}

void openDifferingFile(HWND dialog) {
    UpdateDialog& state = stateOf(dialog);
    const int index = state.differences.getSelectedSheetFile();
    const std::optional<std::string> path = state.differences.getSheetFilePath(index);
    if (!path) {
        showMessage("No path found.");
        return;
    }
    std::string opening = *path;
    // Hidden rather than destroyed, so both lists survive until showUpdateCharsheetsDlg shows the
    // dialog again.
    ShowWindow(dialog, SW_HIDE);
    HWND opened = nullptr;
    activateOrOpenFile(shell.frameWindow, opening, opened);
    state.differences.removeSheetFile(index);
    enableUpdateControls(dialog);
}

// The destination folder, made and checked; false ends the command.
bool destinationFolder(HWND dialog, std::string& destination) {
    destination = controlText(dialog, IDC_UPDATE_DESTINATION);
    if (destination.empty() || destination == kOriginal) {
        destination.clear();
        return true;
    }
    std::error_code error;
    // Made absolute before the checks, so the question names the full path and a later change of
    // the current directory does not move the target.
    destination = std::filesystem::absolute(destination, error).string();
    if (std::filesystem::is_directory(destination, error))
        return true;
    // No and Cancel are treated alike: nothing is created and the update does not start.
    if (showMessageCaption(dialog, "Create Directory?", kMessageYesNoCancel | kMessageQuestion,
                           "Do you wish to create the directory %s?",
                           destination.c_str()) != kAnswerYes)
        return false;
    if (!std::filesystem::create_directories(destination, error)) {
        showMessageCaption(dialog, "Error", kMessageStop, "%s", "Unable to create directory.");
        return false;
    }
    return true;
}

// Handles what is already queued and returns without waiting, which lets the dialog repaint and
// take a cancel between two sheets. IsDialogMessageA gets each message first so that the keyboard
// works in the dialog; once updateDialog is null, messages are simply dispatched.
void pumpPendingMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!updateDialog || !IsDialogMessageA(updateDialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void runUpdate(HWND dialog) {
    UpdateDialog& state = stateOf(dialog);
    SheetUpdateRequest request;
    if (!destinationFolder(dialog, request.destination))
        return;
    request.scriptName = comboSelection(dialog, IDC_UPDATE_SCRIPT);
    if (request.scriptName == kNoScript)
        request.scriptName.clear();
    request.templateName = comboSelection(dialog, IDC_UPDATE_TEMPLATE);
    if (request.templateName == kOriginal)
        request.templateName.clear();
    // Stored before the batch starts, so the choices are kept even if it fails or is cancelled.
    // The markers have been cleared by now, and an empty name makes fillFileCombo select the first
    // entry.
    rememberedChoices = {request.templateName, request.scriptName};
    // The box can be checked yet disabled for lack of a script, so both are tested. This has to
    // happen before enableUpdateControls runs with busy set, since the enabled state is part of
    // the answer.
    request.compare = IsDlgButtonChecked(dialog, IDC_UPDATE_COMPARE) == BST_CHECKED &&
                      IsWindowEnabled(GetDlgItem(dialog, IDC_UPDATE_COMPARE));
    // The loop pumps messages, so without this the user could start other frame commands in the
    // middle of the batch.
    EnableWindow(shell.frameWindow, FALSE);
    state.busy = true;
    state.cancelled = false;
    enableUpdateControls(dialog);
    // Conversion scripts may number the sheets by "currentFile".
    GameSystemRecord* gameSystem =
        findOrAddGameSystem(state.toUpdate.fileSetGameSystem(), gameSystemList);
    if (gameSystem)
        setFilterFileVariables(*gameSystem, nullptr);
    showHourglass(true);
    // Taken once, because the list shrinks with each finished sheet.
    const int count = state.toUpdate.getSheetFileCount();
    std::vector<SheetUpdateReportLine> report;
    for (int done = 0; done < count; ++done) {
        pumpPendingMessages();
        if (state.cancelled)
            break;
        // Index 0 is always the next sheet, as the one before it has been removed.
        std::optional<std::string> path = state.toUpdate.getSheetFilePath(0);
        if (!path) {
            showMessage("Missing file path.");
            break;
        }
        SetDlgItemTextA(dialog, IDC_UPDATE_PROGRESS, std::string(fileNamePart(*path)).c_str());
        SheetUpdateReportLine& line = report.emplace_back();
        // Saved before the call, because *path is read again afterwards as the place the sheet was
        // written to.
        line.path = *path;
        bool identical = true;
        const int goOn = updateSheetFile(request, *path, identical, &line.outcome);
        if (line.outcome == SheetUpdateOutcome::kUpdated ||
            line.outcome == SheetUpdateOutcome::kUnchanged)
            line.writtenPath = *path;
        // Leaves before the removal below, so the sheet that stopped the batch is still entry 0.
        if (goOn == 0)
            break;
        // Set after the sheet is done: the first one, with done at 0, sets the number to 1.
        if (gameSystem)
            setCurrentFileNumber(*gameSystem, static_cast<std::size_t>(done) + 1);
        state.toUpdate.removeSheetFile(0);
        if (request.compare && !identical)
            state.differences.addSheetFile(*path, false);
    }
    // The sheets the batch stopped before stay listed and are reported too.
    const bool stoppedAtFailure =
        !report.empty() && report.back().outcome == SheetUpdateOutcome::kFailed;
    // A failed sheet that stopped the batch is still entry 0 but already has its report line, so
    // it is skipped. If the third of five sheets fails, the report has 3 lines and the list 3
    // entries; entries 1 and 2 add two more, which makes five. After a cancel the count starts at
    // 0, as no listed sheet has a line yet.
    for (int left = stoppedAtFailure ? 1 : 0; left < state.toUpdate.getSheetFileCount(); ++left) {
        SheetUpdateReportLine& line = report.emplace_back();
        line.path = state.toUpdate.getSheetFilePath(left).value_or("");
        line.reached = false;
    }
    showHourglass(false);
    SetDlgItemTextA(dialog, IDC_UPDATE_PROGRESS, "");
    // Cleared before enableUpdateControls, which would otherwise keep the controls in their busy
    // state.
    state.busy = false;
    enableUpdateControls(dialog);
    EnableWindow(shell.frameWindow, TRUE);
    if (!report.empty())
        showSheetUpdateReport(dialog, report);
    // The batch disabled the control that had the focus, and IDOK stays disabled when the list has
    // been emptied, so the focus goes to a button that is usable again.
    SetFocus(GetDlgItem(dialog, IDCANCEL));
}

// Cases that break go on to refresh the enabled controls, since they may have changed a list or a
// selection; cases that return skip this.
INT_PTR onCommand(HWND dialog, int id, int code) {
    UpdateDialog& state = stateOf(dialog);
    switch (id) {
    case IDC_UPDATE_SELECT_FILES:
        addSheetFilesFromDialog(state.toUpdate, dialog, "Update Character Sheets", 0, false);
        break;
    case IDC_UPDATE_REMOVE:
        state.toUpdate.removeSelectedSheetFile();
        break;
    case IDC_UPDATE_FILES:
        if (code == LBN_DBLCLK)
            state.toUpdate.removeSelectedSheetFile();
        break;
    case IDC_UPDATE_DIFFERENCES:
        if (code == LBN_DBLCLK)
            openDifferingFile(dialog);
        break;
    case IDC_UPDATE_OPEN:
        openDifferingFile(dialog);
        break;
    case IDC_UPDATE_BROWSE:
        browseDestination(dialog);
        break;
    // Nothing to do but the refresh below, as the script choice decides whether comparing is
    // enabled.
    case IDC_UPDATE_SCRIPT:
    case IDC_UPDATE_COMPARE:
        break;
    case IDOK:
        runUpdate(dialog);
        break;
    case IDC_UPDATE_CANCEL:
        state.cancelled = true;
        return TRUE;
    // Closing destroys the window and with it the state, so this case must return without touching
    // either again. During a batch, runUpdate is still using the state further up the stack;
    // therefore only the flag is set.
    case IDCANCEL:
        if (state.busy)
            state.cancelled = true;
        else
            closeUpdateCharsheetsDlg();
        return TRUE;
    case IDC_GROUP_HELP:
        showHelpContext(kUpdateHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
    enableUpdateControls(dialog);
    return TRUE;
}

void onDestroy(HWND dialog) {
    auto* state = reinterpret_cast<UpdateDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!state)
        return;
    {
        SettingsBatch settings;
        // Read here because the check box still exists during WM_DESTROY.
        writeSettingInt(settings, shell.mainSectionName, "UseCompareExp",
                        IsDlgButtonChecked(dialog, IDC_UPDATE_COMPARE) == BST_CHECKED ? 1 : 0);
    }
    if (shell.activeModelessDialog == dialog)
        setActiveModelessDialog(nullptr);
    // Still set when the window is destroyed by some way other than closeUpdateCharsheetsDlg,
    // which clears it beforehand.
    if (updateDialog == dialog)
        updateDialog = nullptr;
    // The list boxes go away with the dialog, so the file sets let go of them before they are
    // deleted.
    state->toUpdate.detachLines();
    state->differences.detachLines();
    // Zeroed before the delete, so that a later WM_COMMAND finds no state and is not handed to
    // onCommand.
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    delete state;
}

INT_PTR CALLBACK updateCharsheetsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return onInit(dialog, lParam);
    case WM_COMMAND:
        // Commands can arrive before WM_INITDIALOG has stored the state, and onCommand
        // dereferences it at once.
        if (GetWindowLongPtrA(dialog, DWLP_USER) &&
            onCommand(dialog, LOWORD(wParam), HIWORD(wParam)))
            return TRUE;
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            setActiveModelessDialog(dialog);
        break;
    case WM_DESTROY:
        onDestroy(dialog);
        break;
    default:
        break;
    }
    return commonDlgProc(dialog, message, wParam, lParam);
}

} // namespace

HWND showUpdateCharsheetsDlg(HWND frame) {
    if (updateDialog && IsWindow(updateDialog)) {
        ShowWindow(updateDialog, SW_SHOW);
        SetActiveWindow(updateDialog);
        return updateDialog;
    }
    updateDialog =
        CreateDialogParamA(shell.instance, "UpdateCharsheets", frame, updateCharsheetsDlgProc, 0);
    return updateDialog;
}

void closeUpdateCharsheetsDlg() {
    if (!updateDialog)
        return;
    // The global is cleared before DestroyWindow, so code run during the destruction no longer
    // sees this dialog as the current one.
    HWND dialog = updateDialog;
    updateDialog = nullptr;
    if (shell.activeModelessDialog == dialog)
        setActiveModelessDialog(nullptr);
    DestroyWindow(dialog);
}
