#pragma once
// The shortcut window: a strip at the left of the frame's client area that
// lists the shortcuts fitting the active window; a click runs one.

#include <windows.h>

#include <string>
#include <vector>

struct CharacterSheet;
struct SheetDialogRecord;
struct SheetListRecord;

inline constexpr const char* kShortcutClass = "LumShortcut";
// The window asks the frame to close it.
constexpr UINT kMsgHideShortcuts = 21519;

bool registerShortcutClass();
// At start-up: reads "Show" and "Width" and opens the window
// when it is to be shown.
void initShortcutWindow(HWND frame);
void openShortcutWindow(HWND frame);
void closeShortcutWindow();
void destroyShortcutWindow();
HWND shortcutWindow();
bool shortcutWindowShown();

// Takes a strip on the left of the rectangle when the window is shown.
void placeShortcutWindow(RECT& rect);

// The main context: the main shortcut file's section "Main".
void showMainShortcuts();
// A group window's: the main shortcut file's section "Group".
void showGroupShortcuts();
// Makes the section of the file current and fills the list when it changed;
// script entries run on the sheet (none in the main context).
void setShortcutContext(CharacterSheet* sheet, const char* file, const char* section,
                        const char* kind);
// The shortcuts of a sheet's list window, and of its sheet or dialog windows:
// the first section of the shortcut files that fits; the main ones when none
// does. Nothing happens while the window is closed.
void showListShortcuts(CharacterSheet& sheet, const SheetListRecord& list);
void showDialogShortcuts(CharacterSheet& sheet, const SheetDialogRecord& dialog);
// Forgets the sheet when it goes, so that no script entry runs on it.
void forgetShortcutSheet(const CharacterSheet& sheet);

LRESULT CALLBACK shortcutWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The arguments a shortcut's menu-command entry sent with the command; empty
// for a command from a menu, a key or a control.
std::vector<std::string> commandArgumentsOf(WPARAM wParam, LPARAM lParam);
