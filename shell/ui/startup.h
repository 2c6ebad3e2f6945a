#pragma once
// The start of the program and its one message loop, in the steps that
// WinMain runs in order; the window tests run some of them alone.

#include <windows.h>

// Keeps the instance, finds the program directory (the first source
// directory) and loads the frame class name and window title.
void initShellState(HINSTANCE instance);

// Registers the program's window classes; on failure shows "Error registering
// classes: error code %ld" and returns 0.
int registerWindowClasses();

// Loads the menus of every window kind and finds their window-list submenus.
void loadMenus();
// Loads the accelerator tables; the frame's becomes the current one.
void loadAccelerators();

// The small font of bars, tooltips and custom controls.
void createSharedFont();

// The rest of the frame's creation, once its client windows exist.
void finishFrameCreation();

// Runs the one message loop until the quit message; returns its code.
int runMessageLoop();

// The whole life of the program; returns the exit code.
int runProgram(HINSTANCE instance, const char* commandLine, int showState);
