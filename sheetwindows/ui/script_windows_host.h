#pragma once
// The windows that script statements ask for: the selection dialog, the item
// editor, the requirement dialogs, a list window's Insert Item command and
// the active window and field of a sheet, the file chooser and the sheet's
// dialog and list windows.

#include "scripts/script_windows.h"

#include <functional>
#include <memory>
#include <string>

// The windows of the program's host.
std::unique_ptr<ScriptWindows> makeScriptWindows();

// What the shell above answers for scripts: a die roll (false when nothing
// was rolled) and a frame menu command by name (false for an unknown name).
struct ScriptShellServices {
    std::function<bool(const std::string& dice, std::string& result)> rollDice;
    std::function<bool(const std::string& name)> sendMenuCommand;
};

void setScriptShellServices(ScriptShellServices services);
