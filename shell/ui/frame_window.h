#pragma once
// The MDI frame: its creation and window procedure, and how commands travel
// between the frame and the active document window.

#include "core/ui/document_messages.h"

#include <windows.h>

// Control id of the MDI client inside the frame. Its children are numbered
// from IDM_FIRST_WINDOW, the window list's first command.
constexpr int kMdiClientId = 1;

// Creates the frame with the "Vorn" menu (and with it the MDI client) at the
// given position, or the system's default where a value is CW_USEDEFAULT.
HWND createFrameWindow(int x, int y, int width, int height);

LRESULT CALLBACK frameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The active MDI child, or null.
HWND activeDocumentWindow();
