#pragma once
// The update dialog, template 117: where the search starts, its progress, and
// the wait for the started installer. The program ends (quit message) when
// the installer has ended or the user cancels.

#include "setup/setup_session.h"
#include "setup/ui/installer_process.h"
#include "setup/ui/windows_host.h"

#include <windows.h>

struct SetupApp {
    SetupSession session;
    WindowsHost host{session};
    InstallerProcess installer;
    std::string tempBase;
};

// Modeless, without owner; null when it cannot be created.
HWND createUpdateDialog(HINSTANCE instance, SetupApp& app);

// Runs setup on the payload of dataFile: gives the program's exit code.
int setupWinMain(HINSTANCE instance, const std::string& dataFile, int showState);
