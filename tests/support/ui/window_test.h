#pragma once
// Helpers for tests that drive real windows under Wine.

#include <windows.h>

#include <string>

// Handles every message waiting in this thread's queue.
void pumpMessages();

// True when the queue holds a quit message (which is removed); gives its code.
bool takeQuitMessage(int& code);

std::string windowClassName(HWND window);
std::string windowText(HWND window);

// Puts the pointer at the screen point and waits until it has stayed there a
// tenth of a second: it gets there through the X server, on a busy machine
// only after a while.
void restPointerAt(POINT screen);
