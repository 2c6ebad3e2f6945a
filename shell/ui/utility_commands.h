#pragma once
// The Utilities commands that every window kind offers: the frame answers
// them for a document window that does not.

#include <windows.h>

// True when the command was one of them and was carried out.
bool commonUtilityCommand(HWND window, int commandId);
