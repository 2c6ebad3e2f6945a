#pragma once
// What window helpers below the shell need of the running program. The shell
// owns this state: start-up installs its record, and the shell keeps the
// fields current as its windows come and go. Helpers only read it.

#include <windows.h>

#include <string>

struct ProgramContext {
    HINSTANCE instance = nullptr;   // the module dialogs and bitmaps load from
    HWND frameWindow = nullptr;     // not owned: the frame, while it exists
    HWND mdiClient = nullptr;       // not owned: the frame's MDI client, while it exists
    HWND selectionWindow = nullptr; // not owned: the modeless item selection window, while open
    std::string helpFilePath;       // the program help file
    bool startupComplete = false;   // the frame is up and the message loop about to run
    bool applicationActive = true;  // one of the program's windows is the active one
};

// Installs the record (not owned); returns the previous one. None: helpers
// see an empty record.
const ProgramContext* setProgramContext(const ProgramContext* context);

const ProgramContext& programContext();
