#pragma once
// The status bar: one line of help text along the bottom of the frame.

#include <windows.h>

enum class StringId : int;

inline constexpr const char* kStatusBarClass = "ZentorStatusBar";

// Set-text request: wParam a string-table id (a string's or a command's
// status line), or 0 with lParam a text.
constexpr UINT kStatusSetText = WM_USER + 1;

LRESULT CALLBACK statusBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Creates the status bar as a child of the frame and records it in the shell.
HWND createStatusBar(HWND frame);

// Height of the status bar, measured from the shared font when it was made.
int statusBarHeight();

// Makes id the current status text and shows it.
void setStatusTextId(StringId id);
// Shows the current status text again (after a tooltip or a new status bar).
void refreshStatusText();
