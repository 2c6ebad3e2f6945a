#pragma once
// The progress window a script writes to: one modeless window owned by the
// destination sheet's window. Pause waits in a loop of its own until the
// user continues or cancels; Cancel sets the run's progress cancel flag,
// which the script reads with "$+canceled".

#include "scripts/script_windows.h"

#include <windows.h>

// Makes the window when missing (false when it cannot be made), then applies
// the request; a pause returns when the user continues or cancels.
bool updateUserProgress(HWND owner, const ScriptProgressRequest& request);
void closeUserProgress();
// Handles the messages waiting for the window, so that its buttons work
// while the script runs on.
void pumpUserProgress();
// The window, or null.
HWND userProgressWindow();
// True while a pause waits for the user.
bool userProgressPaused();
