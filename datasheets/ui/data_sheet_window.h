#pragma once
// The data-sheet window: a data sheet open for editing, shown as one tree of
// its categories, sublists and items.

#include <windows.h>

#include <string>

constexpr const char* kDataSheetWindowClass = "MdiDatasheetChild";

bool registerDataSheetWindowClass(HINSTANCE instance);

// Reads the open file into a new document and shows it in the MDI client;
// the new window, or null after a message.
HWND createDataSheetWindow(HANDLE file, const std::string& title, const std::string& path);

LRESULT CALLBACK datasheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
