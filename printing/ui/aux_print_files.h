#pragma once
// Handing a game system's own documents (from its print lists) to the
// program Windows associates with them, to be opened or printed.

#include <windows.h>

#include <string>

// The file, relative to the source directory, opened in its program (shown
// normally) or printed by it (hidden). 1 when handed over, else 0 after a
// warning owned by the window.
int openAuxFile(HWND owner, const std::string& sourceDirectory, const std::string& fileName);
int printAuxFile(HWND owner, const std::string& sourceDirectory, const std::string& fileName);
