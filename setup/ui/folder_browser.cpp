/*
 * Lets the user pick a file system folder in the shell's dialog, with the incoming path
 * preselected, and leaves that path untouched when the choice is cancelled or has no path.
 */
#include "setup/ui/folder_browser.h"

#include <shlobj.h>

namespace {

int CALLBACK preselectFolder(HWND browser, UINT message, LPARAM, LPARAM start) {
    if (message == BFFM_INITIALIZED)
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, start);
    return 0;
}

} // namespace

int browseForFolder(HWND owner, const std::string& title, std::string& path) {
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.lpfn = preselectFolder;
    info.lParam = reinterpret_cast<LPARAM>(path.c_str());
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    if (!chosen)
        return 0;
    char folder[MAX_PATH];
    BOOL converted = SHGetPathFromIDListA(chosen, folder);
    // The shell hands over ownership of the item list, so it is freed before the conversion result
    // is looked at.
    CoTaskMemFree(chosen);
    if (!converted)
        return 0;
    path = folder;
    return 1;
}
