#pragma once
// The text forms of an item's list fields as the item property sheet edits
// them: categories and automatic items are ";" lists with "\;" for a ";"
// inside an entry; adjustments are ";" lists in which "!" stands for the
// reverse marker between the entries and the entries that undo them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the reverse marker shows in the property sheet's list.
constexpr const char* kReverseMarkerText = "--REVERSE--";

std::vector<std::string> splitEscapedList(std::string_view text);
// No text for an empty list.
std::optional<std::string> joinEscapedList(const std::vector<std::string>& entries);

struct AdjustmentEntry {
    std::string text;
    bool reverseMarker = false;
    bool operator==(const AdjustmentEntry&) const = default;
};

std::vector<AdjustmentEntry> splitAdjustments(std::string_view text);
// False when a marker stands between unequal numbers of entries; the text is
// then left alone. No text for an empty list.
bool joinAdjustments(const std::vector<AdjustmentEntry>& entries, std::optional<std::string>& text);
