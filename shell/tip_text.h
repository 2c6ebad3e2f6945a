#pragma once
// The texts of the tips window that are made rather than loaded.

#include <string>
#include <vector>

// "A", "A and B", "A, B and C".
std::string joinListNames(const std::vector<std::string>& names);

// The character-sheet tip: its "%s" takes the sheet's list names.
std::string formatSheetTip(const std::string& tip, const std::vector<std::string>& listNames);
