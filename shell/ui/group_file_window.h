#pragma once
// The group-file window: the MDI child that shows a group file's sheets and
// from which they are added, renamed, removed, opened, and handed as a whole
// to group filtering and printing.

#include <windows.h>

#include <string>
#include <vector>

constexpr const char* kGroupFileWindowClass = "LumFileListClass";

bool registerGroupFileWindowClass(HINSTANCE instance);
// The group menu is loaded when a group window first needs it.
void freeGroupFileMenu();

// Opens the group file in a new window; null after a message.
HWND openGroupFileWindow(const std::string& path, const std::string& title);

// A new, untitled group of the game system and template (either may be empty).
HWND newGroupFileWindow(const std::string& title, const std::string& gameSystem,
                        const std::string& templateName);

// The full paths of a group window's entries, in list order.
std::vector<std::string> groupWindowPaths(HWND window);
