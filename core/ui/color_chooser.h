#pragma once
// The system colour dialog over a colour of the program.

#include <windows.h>

// The colour dialog started from the colour; 1 when a colour was chosen, which
// replaces it. `customColours` (16 entries) are offered and take the user's
// changes; without them the custom colours start all white and are dropped.
int pickColor(HWND owner, COLORREF& colour, COLORREF* customColours = nullptr);
