#pragma once
// The tips window: a small modeless window with a hint for the kind of
// window the user works in, and the help topic that goes with it.

#include <windows.h>

#include <string>
#include <vector>

constexpr int kNoHelpContext = -1;

// The current tip becomes the TIP resource's text (or, when it is missing,
// the window says so); an open tips window shows it at once.
void setTipFromResource(int tipId, int helpContext);
void setTipText(const std::string& text, int helpContext);
// The character-sheet window's tip: with lists, tip 4 naming them; without
// lists (or without tip 4), tip 5.
void setSheetTip(const std::vector<std::string>& listNames);

// The TIP resource's text; false when there is none.
bool loadTipText(int tipId, std::string& text);

void openTipsWindow();
void closeTipWindow();
void freeTipText();

HWND tipsWindow();
int currentTipHelpContext();

INT_PTR CALLBACK tipWindowDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
