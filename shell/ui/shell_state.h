#pragma once
// Program-wide state of the shell: created at start-up, freed at shutdown.

#include "core/ui/unique_handle.h"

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
    HWND selectionWindow = nullptr;    // the modeless item selection window, while open
    std::string helpFilePath;          // the program help file
    DWORD commonDialogHelpContext = 0; // what Help in a common dialog opens
    bool dialogBackground = false;     // the dialog background preference
    COLORREF dialogColour = RGB(192, 192, 192);
    UniqueBrush dialogBrush;
};

extern ShellState shell;
