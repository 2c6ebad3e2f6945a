#pragma once
// F1 inside dialogs: a message-filter hook turns it into the dialog's Help
// command (99), or 98 with Shift held.

#include <windows.h>

int installHelpHook();
int removeHelpHook();

LRESULT CALLBACK msgFilterHook(int code, WPARAM wParam, LPARAM lParam);
