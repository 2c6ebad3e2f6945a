#pragma once
// The notes of a sheet in a window of its family.

#include <windows.h>

struct CharacterSheet;

constexpr const char* kNotesWindowClass = "MdiNotesChild";
constexpr int kNotesEditId = 520;
constexpr int kMaxNotesLength = 10000;

bool registerNotesWindowClass(HINSTANCE instance);

// Opens the sheet's notes window, or brings it up when it is open; 1 when
// the window exists.
int openNotesWindow(CharacterSheet& sheet);

LRESULT CALLBACK notesWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
