#pragma once
// Filling a plain list box with many lines at once.

#include <windows.h>

#include <string>
#include <vector>

// Replaces the list box's lines, storage reserved and drawing held back until
// the last one is in, so that long lists fill in one pass.
void fillListBox(HWND box, const std::vector<std::string>& lines);
