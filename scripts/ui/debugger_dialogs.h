#pragma once
// The script debugger's modal dialogs: Find, Go to Line, Breakpoints, and
// the choice of a script file to show.

#include <windows.h>

#include <functional>
#include <string>

class ScriptDebugger;

// Asks for a text, starting with searchText, until finder finds it (the
// dialog closes) or the user cancels. searchText keeps the last text tried.
void runDebugFindDialog(HWND owner, std::string& searchText,
                        const std::function<bool(const std::string&)>& finder);
// The line number entered, or -1 when cancelled.
int runGotoLineDialog(HWND owner);
void showBreakpointsDialog(HWND owner, ScriptDebugger& debugger);
// A script file from the source directory; false when none was chosen.
bool chooseDebugScriptFile(HWND owner, std::string& path);
