#pragma once
// The MDI frame: its window class, creation and window procedure.

#include <windows.h>

// Control id of the MDI client inside the frame.
constexpr int kMdiClientId = 1;
// MDI children are numbered from here; commands from here up select them.
constexpr int kFirstMdiChildId = 5000;

// Registers the program's window classes; on failure shows "Error registering
// classes: error code %ld" and returns 0.
int registerWindowClasses();

// Creates the frame (and with it the MDI client) at the given position, or
// the system's default position where a coordinate is CW_USEDEFAULT.
HWND createFrameWindow(int x, int y, int width, int height);

LRESULT CALLBACK frameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
