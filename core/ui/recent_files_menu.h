#pragma once
// The recent files in the File menus and in the "Recent Files" popup.

#include <windows.h>

// Replaces the recent-file items of the menu bar's File submenu with the
// current list, or with the greyed "Recent Files" entry when it is empty.
// Menus without such items are left alone.
void updateRecentFilesMenu(HMENU menuBar);

// Inserts "&1 name" .. for the entries from the position on, each shortened
// to a third of the screen with the owner's font.
void buildRecentFileItems(HWND owner, HMENU menu, int first);

// The recent files as a popup at the cursor; the chosen one goes to the
// window as its command.
void showRecentFilesPopup(HWND window);
