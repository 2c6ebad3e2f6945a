#pragma once
// The system's Explorer-style open and save dialogs with the program's hook:
// both are centred over the frame, the save dialog gives the typed name the
// extension of a newly chosen file type, and a chosen file's directory
// becomes the current directory (unless the caller asks OFN_NOCHANGEDIR).
// The caller fills the request; the Explorer and hook flags are added here.

#include <windows.h>

#include <commdlg.h>

// 1 when the user chose a file; 0 otherwise, with the common-dialog error
// code in error (0 when the user cancelled).
int askOpenFileName(OPENFILENAMEA& request, DWORD& error);
int askSaveFileName(OPENFILENAMEA& request, DWORD& error);
