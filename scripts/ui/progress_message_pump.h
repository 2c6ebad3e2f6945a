#pragma once
// The messages a progress window gets while a script runs on.

#include <windows.h>

// Handles up to a hundred messages waiting for the window, so that its
// buttons work between statements. Takes the variable that holds the window,
// not its handle: a message handled may destroy the window and clear it.
void pumpProgressMessages(const HWND& window);
