#pragma once
// The Die Roller: a modeless top-level window in which the user rolls dice
// from a dice text, a history or ten programmable buttons.

#include <windows.h>

#include <string>

// Sent to the die roller by a script: wParam the address of a std::string
// for the result (or 0), lParam the dice text.
constexpr UINT kMsgScriptDieRoll = 0x6400;

void showDieRoller();
void closeDieRoller();
// Rolls for a script: shows the window topmost and answers the result.
void openDieRollerWithDice(const std::string& diceText, std::string* result);

HWND dieRollerWindow();

INT_PTR CALLBACK dieRollerDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
