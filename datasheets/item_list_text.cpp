/*
 * Turns an item's list fields into entries for editing and back into one text. Categories and
 * automatic items use the escaped pair, adjustments the pair that knows the reverse marker. Both
 * splitters drop empty entries, so stray separators vanish after a round trip.
 */
#include "datasheets/item_list_text.h"

std::vector<std::string> splitEscapedList(std::string_view text) {
    std::vector<std::string> entries;
    std::string entry;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a backslash directly before ";" is an escape: "a\;b;c" gives "a;b" and "c". Before
        // another character, or at the end of the text, it stays as typed.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == ';') {
            entry += ';';
            ++i;
        } else if (text[i] == ';') {
            if (!entry.empty())
                entries.push_back(std::move(entry));
            entry.clear();
        } else {
            entry += text[i];
        }
    }
    if (!entry.empty())
        entries.push_back(std::move(entry));
    return entries;
}

std::optional<std::string> joinEscapedList(const std::vector<std::string>& entries) {
    if (entries.empty())
        return std::nullopt;
    std::string text;
    for (const std::string& entry : entries) {
        if (!text.empty())
            text += ';';
        for (char c : entry) {
            if (c == ';')
                text += '\\';
            text += c;
        }
    }
    return text;
}

std::vector<AdjustmentEntry> splitAdjustments(std::string_view text) {
    std::vector<AdjustmentEntry> entries;
    std::string entry;
    for (char c : text) {
        // Both ";" and "!" end an entry, and there is no escape here: "a;b!c;d" gives a, b, the
        // marker, c, d.
        if (c != ';' && c != '!') {
            entry += c;
            continue;
        }
        if (!entry.empty())
            entries.push_back({std::move(entry), false});
        entry.clear();
        if (c == '!')
            entries.push_back({kReverseMarkerText, true});
    }
    if (!entry.empty())
        entries.push_back({std::move(entry), false});
    return entries;
}

bool joinAdjustments(const std::vector<AdjustmentEntry>& entries,
                     std::optional<std::string>& text) {
    int before = 0;
    int after = 0;
    bool marker = false;
    for (const AdjustmentEntry& entry : entries) {
        if (entry.reverseMarker)
            marker = true;
        else
            ++(marker ? after : before);
    }
    if (marker && before != after)
        return false;
    if (entries.empty()) {
        text.reset();
        return true;
    }
    std::string joined;
    // Set while the last thing written was an entry. A ";" is thus written only between two
    // neighbouring entries, never next to "!".
    bool separate = false;
    for (const AdjustmentEntry& entry : entries) {
        if (entry.reverseMarker) {
            joined += '!';
            separate = false;
            continue;
        }
        if (separate)
            joined += ';';
        joined += entry.text;
        separate = true;
    }
    text = std::move(joined);
    return true;
}
