#pragma once
// The "Print Files" dialog: the documents the print lists of the source
// directory announce, with their information text; the chosen one is printed
// or opened by its own program.

#include <windows.h>

#include <string>

// Runs the dialog modally with the entry whose description or file name is
// preselect chosen (empty: the first).
INT_PTR showPrintAuxFiles(HWND parent, const std::string& preselect);
