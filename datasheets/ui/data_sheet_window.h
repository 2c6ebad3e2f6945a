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

// A new, empty, untitled data sheet of the game system in a new window; null
// when the window cannot be made.
HWND createNewDataSheetWindow(const std::string& gameSystem, const std::string& title);

LRESULT CALLBACK datasheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
