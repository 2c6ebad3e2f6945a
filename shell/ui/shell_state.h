#pragma once
// Program-wide state of the shell: created at start-up, freed at shutdown.

#include <windows.h>

#include <string>

struct ShellState {
    HINSTANCE instance = nullptr;
    std::string programDirectory; // where vell.exe lives
    std::string sourceDirectory;  // where data files are looked for
    std::string mainSectionName;  // "zentor": frame class and main settings section
    std::string windowTitle;
    HWND frameWindow = nullptr;
    HWND mdiClient = nullptr;
};

extern ShellState shell;
