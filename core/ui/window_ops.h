#pragma once
// Placement of windows and conversions of rectangles between coordinate
// spaces.

#include "core/window_geometry.h"

#include <windows.h>

PixelRect toPixelRect(const RECT& rect);
RECT toRect(const PixelRect& rect);

// Centres the window over the frame window (the screen before there is one),
// kept on the screen; size and Z order stay.
void centerWindow(HWND window);

// The window's rectangle in its parent's client coordinates.
RECT getWindowRectInParent(HWND window);

void clientToScreenRect(HWND window, RECT& rect);
void screenToClientRect(HWND window, RECT& rect);
