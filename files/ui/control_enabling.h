#pragma once
// Dialogs that work for a while (updating, filtering many sheets) leave only
// the control that stops them usable.

#include <windows.h>

// Enables or disables every child window of the dialog but the one.
void enableControlsExcept(HWND dialog, bool enable, HWND except);
