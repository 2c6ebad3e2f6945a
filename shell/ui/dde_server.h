#pragma once
// The frame as a DDE server: application "Tessarin", topic "System", whose
// execute strings open, print and copy documents and close them or the
// program (shell/dde_commands.h).

#include <windows.h>

#include <cstddef>
#include <string>

LRESULT ddeInitiate(HWND frame, HWND client, ATOM application, ATOM topic);
// 1 when the whole text was processed, 0 when it stopped at an error.
int ddeExecute(HWND frame, const char* commands, std::size_t size);
LRESULT ddeExecuteMessage(HWND frame, HWND client, HGLOBAL commands);
LRESULT ddeTerminate(HWND frame, HWND client);
// Makes the path's folder the current one, then opens the file by its kind.
int ddeOpenFile(HWND frame, const std::string& path);
