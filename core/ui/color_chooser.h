#pragma once
// The system colour dialog over a colour of the program.

#include <windows.h>

// The colour dialog started from the colour, its custom colours all white;
// 1 when a colour was chosen, which replaces it.
int pickColor(HWND owner, COLORREF& colour);
