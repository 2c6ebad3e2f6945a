#pragma once

#include <windows.h>

#include <string>

// The shell's folder browser, opening at path; 1 with the chosen folder in
// path.
int browseForFolder(HWND owner, const std::string& title, std::string& path);
