#pragma once
// Placement of windows, conversions of rectangles between coordinate spaces
// and captions filled in at run time.

#include "core/window_geometry.h"

#include <windows.h>

#include <string>

PixelRect toPixelRect(const RECT& rect);
RECT toRect(const PixelRect& rect);

// Centres the window over the frame window (the screen before there is one),
// kept on the screen; size and Z order stay.
void centerWindow(HWND window);

// The window's rectangle in its parent's client coordinates.
RECT getWindowRectInParent(HWND window);

void clientToScreenRect(HWND window, RECT& rect);
void screenToClientRect(HWND window, RECT& rect);

// Moves the dialog's control as moveProportionally says, and repaints it.
void moveControlProportionally(HWND dialog, int controlId, int oldDialogWidth, int widthIncrease,
                               int downwardOffset);

// Puts the value in place of the "%s" of the window's text (the text is never
// used as a format).
void fillWindowTextPlaceholder(HWND window, const std::string& value);
