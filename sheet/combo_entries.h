#pragma once
// The entry text of a combo box: labels and values alternating, each
// followed by ";" (no ";" after the last value). Entry n is the n-th label
// and the value after it; a label without ";" after it ends the entries.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The value of entry n, or nothing when there is no such entry.
std::optional<std::string> getComboEntryValue(std::string_view entries, int n);
// The label of entry n, or nothing when there is no such entry.
std::optional<std::string> getComboEntryLabel(std::string_view entries, int n);

// The first entry whose label equals the text without regard to case; -1
// when none has it.
int findComboEntryByLabel(std::string_view entries, std::string_view label);

// One line of the drop-down list: the label and its entry's number.
struct ComboLine {
    std::string label;
    int entry = 0;
    bool operator==(const ComboLine&) const = default;
};

// Every entry as a line, in definition order; nothing when a label has no
// ";" after it (the box cannot be filled from such a text).
std::optional<std::vector<ComboLine>> comboBoxLines(std::string_view entries);

// Every entry as the line "value<tab>label", in definition order; nothing for
// a malformed text (as comboBoxLines).
std::optional<std::vector<std::string>> comboValueLines(std::string_view entries);

// The entry text made from "value<tab>label" lines, in their order; nothing
// when there is no line or a line has no tab.
std::optional<std::string> buildComboDefinition(const std::vector<std::string>& lines);
