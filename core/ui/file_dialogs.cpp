/*
 * Runs the system's open and save dialogs with a hook and then makes the chosen file's directory
 * current. Both public functions go through runFileDialog and differ in the system call and the
 * hook they pass. The save hook reacts to a changed file type and leaves the centring to the open
 * hook.
 */
#include "core/ui/file_dialogs.h"

#include "core/file_filters.h"
#include "core/ui/window_ops.h"

#include <dlgs.h>

#include <string>

namespace {

using FileDialogRunner = BOOL(APIENTRY*)(LPOPENFILENAMEA);

// The dialog's file-name field: a combo box in newer dialogs, an edit in
// older ones.
HWND fileNameField(HWND dialog) {
    HWND field = GetDlgItem(dialog, cmb13);
    return field ? field : GetDlgItem(dialog, edt1);
}

void followFileTypeChange(HWND dialog, const OPENFILENAMEA& request) {
    // CB_GETCURSEL counts from 0 and its answer serves directly as the index of the filter pair;
    // CB_ERR (-1) means that no type is selected.
    const LRESULT type = SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0);
    if (type < 0 || !request.lpstrFilter)
        return;
    const std::optional<FilterPair> pair =
        filterPair(request.lpstrFilter, static_cast<std::size_t>(type));
    HWND field = fileNameField(dialog);
    if (!pair || !field)
        return;
    char typed[MAX_PATH] = "";
    GetWindowTextA(field, typed, sizeof typed);
    if (const std::optional<std::string> renamed = nameForFileType(typed, pair->pattern))
        SetWindowTextA(field, renamed->c_str());
}

// The hook's dialog is a child of the system's dialog, which it centres.
UINT_PTR CALLBACK openFileDialogHook(HWND hookDialog, UINT message, WPARAM, LPARAM lParam) {
    // CDN_INITDONE comes after the system has arranged the dialog's controls, so the size used for
    // centring is settled.
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE)
        centerWindow(GetParent(hookDialog));
    return 0;
}

UINT_PTR CALLBACK saveFileDialogHook(HWND hookDialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* notification = reinterpret_cast<const OFNOTIFYA*>(lParam);
        if (notification->hdr.code == CDN_TYPECHANGE)
            followFileTypeChange(GetParent(hookDialog), *notification->lpOFN);
    }
    return openFileDialogHook(hookDialog, message, wParam, lParam);
}

// The directory of the chosen file, or of several files the first string.
void makeChosenDirectoryCurrent(const OPENFILENAMEA& request) {
    // The test for offset 0 also protects the look at the character before the file part below.
    if ((request.Flags & OFN_NOCHANGEDIR) || !request.lpstrFile || request.nFileOffset == 0)
        return;
    // For several files the buffer holds the directory, a zero, then the names. With C:\maps the
    // names start at offset 8 and character 7 is zero; for the single file C:\maps\a.txt character
    // 7 is the backslash, and the first 8 characters are the directory.
    const bool several = (request.Flags & OFN_ALLOWMULTISELECT) &&
                         request.lpstrFile[request.nFileOffset - 1] == '\0';
    const std::string directory = several ? std::string(request.lpstrFile)
                                          : std::string(request.lpstrFile, request.nFileOffset);
    SetCurrentDirectoryA(directory.c_str());
}

int runFileDialog(OPENFILENAMEA& request, DWORD& error, FileDialogRunner run, LPOFNHOOKPROC hook) {
    // OFN_ENABLEHOOK makes the system call lpfnHook, and OFN_EXPLORER makes it send the WM_NOTIFY
    // messages that both hooks wait for.
    request.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
    request.lpfnHook = hook;
    if (!run(&request)) {
        error = CommDlgExtendedError();
        return 0;
    }
    error = 0;
    makeChosenDirectoryCurrent(request);
    return 1;
}

} // namespace

int askOpenFileName(OPENFILENAMEA& request, DWORD& error) {
    return runFileDialog(request, error, GetOpenFileNameA, openFileDialogHook);
}

int askSaveFileName(OPENFILENAMEA& request, DWORD& error) {
    return runFileDialog(request, error, GetSaveFileNameA, saveFileDialogHook);
}
