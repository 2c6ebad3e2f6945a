#pragma once
// The windows that script statements ask for: the selection dialog, the item
// editor, the requirement dialogs, a list window's Insert Item command and
// the active window and field of a sheet.

void installScriptWindowsHost();
