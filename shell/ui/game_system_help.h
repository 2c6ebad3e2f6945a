#pragma once
// Game-system help: the contents and tutorial of a game system's help file,
// chosen through the ".gsi" descriptions, and the choice of a game system for
// the commands that need one when no sheet names it.

#include <windows.h>

struct GameSystemRecord;

void showGameSystemContents(HWND owner);
void showGameSystemTutorial(HWND owner);

// Lets the user pick a help file of the source directory; the parameter is
// a buffer of MAX_PATH characters that receives its name.
INT_PTR CALLBACK chooseHelpFileDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Lets the user pick a game system; the parameter is a GameSystemChoice that
// says which game systems are offered and receives the choice.
struct GameSystemChoice {
    bool onlyWithPreferences = true;
    GameSystemRecord* chosen = nullptr;
};
INT_PTR CALLBACK chooseGameSystemDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Selection Rules with no sheet: the rules of a game system the user picks.
void editGameSystemSelectionRules(HWND owner);

// Game System Preferences with no sheet: the preferences of a game system
// the user picks among those that have any.
void editChosenGameSystemPreferences(HWND owner);
