#pragma once
// The shortcut window: a strip at the left of the frame's client area that
// lists the shortcuts fitting the active window; a click runs one.

#include <windows.h>

inline constexpr const char* kShortcutClass = "LumShortcut";
// The window asks the frame to close it.
constexpr UINT kMsgHideShortcuts = 21519;

bool registerShortcutClass();
// At start-up: reads "Show" and "Width" and opens the window
// when it is to be shown.
void initShortcutWindow(HWND frame);
void openShortcutWindow(HWND frame);
void closeShortcutWindow();
void destroyShortcutWindow();
HWND shortcutWindow();
bool shortcutWindowShown();

// Takes a strip on the left of the rectangle when the window is shown.
void placeShortcutWindow(RECT& rect);

// The main context: the main shortcut file's section "Main".
void showMainShortcuts();
// Makes the section of the file current and fills the list when it changed.
void setShortcutContext(const char* gameSystem, const char* file, const char* section,
                        const char* kind);

LRESULT CALLBACK shortcutWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
