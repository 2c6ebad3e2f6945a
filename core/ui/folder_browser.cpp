/*
 * Runs the shell's modal folder dialog and turns the item it returns into a file-system path; the
 * caller's string changes only after that conversion succeeded.
 */
#include "core/ui/folder_browser.h"

#include <shlobj.h>

namespace {

// Opens the browser on the start folder, whose path comes as the data.
int CALLBACK selectStartFolder(HWND browser, UINT message, LPARAM, LPARAM startPath) {
    // The start folder can be selected only once the dialog window exists. TRUE marks the data as
    // a path string rather than an item list.
    if (message == BFFM_INITIALIZED)
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, startPath);
    return 0;
}

} // namespace

int chooseFolder(HWND owner, const char* prompt, std::string& path) {
    char displayName[MAX_PATH] = "";
    // This copy lives until the dialog has closed, so the pointer handed to the callback stays
    // valid.
    const std::string start = path.substr(0, MAX_PATH - 1);
    BROWSEINFOA browse{};
    browse.hwndOwner = owner;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = prompt;
    browse.lpfn = selectStartFolder;
    browse.lParam = reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&browse);
    if (!chosen)
        return 0;
    char folder[MAX_PATH] = "";
    const bool inFileSystem = SHGetPathFromIDListA(chosen, folder);
    // The returned item list belongs to the caller, so it is freed before either return.
    ILFree(chosen);
    if (!inFileSystem)
        return 0;
    path = folder;
    return 1;
}
