#pragma once
// The script debugger's window: a modeless dialog owned by the frame that
// shows the stopped script, its call stack and variables, and runs its own
// message loop while a script is stopped.

#include <windows.h>

// The Debugger command: opens the debugger, or restores and activates it.
void openScriptDebugger(HWND frame);
// Destroys the debugger; while a script is stopped in it, the script is let
// go first and the debugger goes as soon as the stop has ended.
void closeScriptDebugger();
// A script is stopped in the debugger: the frame may not close.
bool scriptDebuggerStopped();
// The message loop's first stage: the debugger's keys and dialog keys while
// its window is active. True when the message was consumed.
bool translateScriptDebuggerMessage(MSG& message);
// The debugger's window, or null when it is closed.
HWND scriptDebuggerWindow();
