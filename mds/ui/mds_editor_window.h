#pragma once
// The macro data sheet editor: a tree of a macro data sheet's categories and
// sublists over a grid of the selected folder's macro calls, text lines,
// comments and options, one argument per column.

#include <windows.h>

#include <string>

struct MacroDataSheet;

constexpr const char* kTabbedDataSheetClass = "LumTabbedDataSheet";

bool registerTabbedDataSheetClass(HINSTANCE instance);

// Opens the file at the path in a new editor window; untitled, a new
// document of the game system, or a copy of the template at templatePath.
// Null after a message.
HWND openMacroDataSheetWindow(const std::string& fileName, const std::string& path, bool untitled,
                              const std::string& gameSystemName,
                              const std::string& templatePath = {});

// The document of an editor window; null for other windows.
MacroDataSheet* macroDataSheetOfWindow(HWND window);

LRESULT CALLBACK tabbedDataSheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
