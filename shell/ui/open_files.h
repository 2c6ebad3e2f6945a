#pragma once
// Opening files by their kind, wherever the name comes from: the Open
// dialog, files dropped on the frame, the command line.

#include <windows.h>

#include <shellapi.h>

#include <string>

// Opens the file in the window of its kind, or hands it to the program
// Windows associates with it. The path's "/" become "\". opened receives
// the new document window (null when none). 1 when the file was opened or
// handed over; forceText opens any file as text.
int openFileByType(HWND owner, std::string& path, const std::string& name, HWND& opened,
                   bool forceText = false);

// The Open dialog, then the chosen file by its kind; 0 when cancelled.
int openFileWithDialog(HWND owner);

// Opens every dropped file in turn and releases the drop.
int openDroppedFiles(HWND owner, HDROP drop);

// Opens the file the command line names (a leading "/p" asks to print it);
// a relative name lies in the folder the program was started in.
int openCommandLineFile(HWND owner, const char* commandLine, const std::string& startFolder);

// Brings up the sheet window of that file when it is open, else opens it.
int activateOrOpenFile(HWND owner, std::string& path, HWND& opened);

// Opens entry index of the recent files, or brings up its window when the
// sheet is open already.
int openRecentFile(HWND owner, int index);
