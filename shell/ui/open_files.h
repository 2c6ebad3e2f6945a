#pragma once
// Opening files by their kind: character sheets and templates open in their
// sheet windows.

#include <windows.h>

#include <string>

// Opens the file in the window of its kind; the new window in opened (null
// when none). 1 when the file was opened.
int openFileByType(HWND owner, std::string& path, const std::string& name, HWND& opened);

// Opens the file the command line names (a leading "/p" asks to print it).
int openCommandLineFile(HWND owner, const char* commandLine);
