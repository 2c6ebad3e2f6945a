#pragma once
// The shell's folder browser, through which every dialog that asks for a
// directory lets the user pick one.

#include <windows.h>

#include <string>

// Shows the browser over the owner with the prompt, starting on the folder
// the path names (the browser's own start when it names none). 1 when a
// folder of the file system was chosen, which replaces the path; 0 when the
// user cancelled or chose something without a path (My Computer, say).
int chooseFolder(HWND owner, const char* prompt, std::string& path);
