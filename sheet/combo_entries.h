#pragma once
// The entry text of a combo box: labels and values alternating, each
// followed by ";" (no ";" after the last value). Entry n is the n-th label
// and the value after it; a label without ";" after it ends the entries.

#include <optional>
#include <string>
#include <string_view>

// The value of entry n, or nothing when there is no such entry.
std::optional<std::string> getComboEntryValue(std::string_view entries, int n);
