#pragma once
// The start of the program: what WinMain does before the message loop, in
// pieces that the window tests run as well.

#include <windows.h>

// Keeps the instance, finds the program directory and loads the frame class
// name and window title.
void initShellState(HINSTANCE instance);

// Runs the one message loop until the quit message; returns its code.
int runMessageLoop();
