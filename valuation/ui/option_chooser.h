#pragma once
// The option chooser ("Select Option"): the game system's master option tree
// as a flat, owner-drawn list whose folders open and close in place.

#include <windows.h>

struct OptionRecord;

// With an item editor's option list, every chosen option is added to the
// item being edited and the result is 1 when an option edited on insertion
// was changed, else 0. Without one (listBox null), choosing ends the dialog
// with 1 and chosen gets the master option; 2 when closed.
INT_PTR runOptionChooser(HWND owner, HWND listBox, const OptionRecord** chosen);

INT_PTR CALLBACK selectOptionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
