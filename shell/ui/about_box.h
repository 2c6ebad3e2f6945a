#pragma once
// The about box (Help | About).

#include <windows.h>

// Runs the about box modally over the owner.
void showAboutBox(HWND owner);

INT_PTR CALLBACK aboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Puts the program's version in place of the "%s" of the control's text.
void formatAboutText(HWND dialog, int controlId);
