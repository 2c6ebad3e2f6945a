#include "core/ui/recent_files_menu.h"

#include "core/host.h"
#include "core/recent_files.h"
#include "core/ui/program_context.h"
#include "resources/resource.h"

#include <shlwapi.h>

#include <string>

namespace {

// Every id the recent files may take in a File menu, the placeholder included.
constexpr UINT kLastRecentFileId = IDM_RECENT_FILES + 9;

bool isRecentFileId(UINT id) {
    return id >= IDM_RECENT_FILES && id <= kLastRecentFileId;
}

// The File submenu: the first popup of the bar, passing over the system menu
// of a maximised document window, which the bar shows as a picture.
HMENU fileSubmenu(HMENU menuBar) {
    const int count = GetMenuItemCount(menuBar);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_SUBMENU;
        if (GetMenuItemInfoA(menuBar, i, TRUE, &item) && item.hSubMenu &&
            !(item.fType & MFT_BITMAP))
            return item.hSubMenu;
    }
    return nullptr;
}

// Removes the recent-file items; the position of the first one, or -1.
int removeRecentFileItems(HMENU menu) {
    int first = -1;
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        if (isRecentFileId(GetMenuItemID(menu, i))) {
            DeleteMenu(menu, i, MF_BYPOSITION);
            first = i;
        }
    }
    return first;
}

std::string currentDirectory() {
    char directory[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof directory, directory);
    return length > 0 && length < sizeof directory ? std::string(directory, length) : std::string();
}

// The text cut to the width in the owner's font, keeping the start and the
// file name around "...".
std::string shortenedToWidth(HWND owner, std::string text, int width) {
    HDC dc = GetDC(owner);
    HGDIOBJ previous = nullptr;
    if (auto font = reinterpret_cast<HFONT>(SendMessageA(owner, WM_GETFONT, 0, 0)))
        previous = SelectObject(dc, font);
    char buffer[MAX_PATH];
    lstrcpynA(buffer, text.c_str(), sizeof buffer);
    PathCompactPathA(dc, buffer, static_cast<UINT>(width));
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(owner, dc);
    return buffer;
}

} // namespace

void updateRecentFilesMenu(HMENU menuBar) {
    HMENU file = fileSubmenu(menuBar);
    const int position = file ? removeRecentFileItems(file) : -1;
    if (position < 0)
        return;
    if (recentFileList().entries().empty())
        InsertMenuA(file, position, MF_BYPOSITION | MF_STRING | MF_GRAYED, IDM_RECENT_FILES,
                    "Recent Files");
    else
        buildRecentFileItems(programContext().frameWindow, file, position);
}

void buildRecentFileItems(HWND owner, HMENU menu, int first) {
    const int widthLimit = GetSystemMetrics(SM_CXSCREEN) / 3;
    const std::string directory = currentDirectory();
    const auto& entries = recentFileList().entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string shown =
            shortenedToWidth(owner, recentFileDisplayText(entries[i], directory), widthLimit);
        const std::string text = "&" + std::to_string(i + 1) + " " + shown;
        InsertMenuA(menu, first + static_cast<int>(i), MF_BYPOSITION | MF_STRING,
                    IDM_RECENT_FILE + i, text.c_str());
    }
}

void showRecentFilesPopup(HWND window) {
    HMENU popup = CreatePopupMenu();
    if (!popup) {
        showMessage("Couldn't create menu.");
        return;
    }
    buildRecentFileItems(window, popup, 0);
    const DWORD position = GetMessagePos();
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, static_cast<short>(LOWORD(position)),
                   static_cast<short>(HIWORD(position)), 0, window, nullptr);
    DestroyMenu(popup);
}
