#pragma once
// The automatic-item directive editor (AutoItem): one entry of an item's
// automatic items, edited as a kind chosen from a list and a panel of
// controls for that kind.

#include <windows.h>

#include <string>

struct GameSystemRecord;

// Edits the entry in place: 1 after OK (the entry built from the panel),
// else the dialog's result with the entry unchanged. The game system (may
// be none) offers its categories and items to browse.
INT_PTR runAutoItemEditor(HWND parent, GameSystemRecord* gameSystem, std::string& text);
