#pragma once
// Private messages between the frame and the document windows.

#include <windows.h>

enum DocumentMessage : UINT {
    kMsgRefreshTitle = 21504,            // a document window sets its caption again
    kMsgCloseDieRoller = 21506,          // to the frame: close the die roller
    kMsgWindowsSettingsChanged = 21507,  // to every document window
    kMsgDialogBackgroundChanged = 21508, // to every document window
    kMsgCloseTipsWindow = 21510,         // to the frame: close the tips window
    kMsgCloseSelectionWindow = 21511,    // to the frame: close the item selection window
    kMsgRunDlgItemScript = 21512,        // lParam: the dialog item whose script runs
    kMsgSaveIfModified = 21513,          // to every document window
    kMsgCloseScriptDebugger = 21523,     // to the frame: close the script debugger
};

// What a document window answers to a command it does not handle, so that the
// frame offers the command to its shared utilities (Selection Rules, Game
// System Preferences and the like) and to its default handling. The default
// MDI child procedure answers 0 to every command, which would swallow them.
constexpr LRESULT kCommandNotAnswered = 1;
