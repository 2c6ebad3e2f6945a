/*
 * Reads a combo box's entry text in one forward walk. visitEntries cuts the text with entryAt and
 * hands each entry with its number to a callback, which can end the walk early; the look-ups and
 * the line builders are such callbacks. buildComboDefinition goes the other way, from lines back
 * to text. Nothing is escaped, so a ";" inside a label or value reads as a separator.
 */
#include "sheet/combo_entries.h"

#include "core/text_compare.h"

namespace {

struct EntrySpan {
    // Both views point into the caller's entry text and hold only as long as it does.
    std::string_view label;
    std::string_view value;
    std::size_t next; // past the end after the last entry
};

// The entry whose label starts at position; none when the label has no ";"
// after it.
std::optional<EntrySpan> entryAt(std::string_view entries, std::size_t position) {
    const std::size_t labelEnd = entries.find(';', position);
    if (labelEnd == std::string_view::npos)
        return std::nullopt;
    std::size_t valueEnd = entries.find(';', labelEnd + 1);
    if (valueEnd == std::string_view::npos)
        valueEnd = entries.size();
    // For "A;1;B;2" the entry at 0 is "A" with "1" and next is 4; at 4 the value runs to the end
    // of the text and next is 8, one past the size of 7, which ends the walk.
    return EntrySpan{entries.substr(position, labelEnd - position),
                     entries.substr(labelEnd + 1, valueEnd - labelEnd - 1), valueEnd + 1};
}

// Calls visit(entry number, span) for each entry until it returns true; false
// when a label without ";" ended the text.
template <typename Visit>
bool visitEntries(std::string_view entries, Visit visit) {
    std::size_t position = 0;
    // An empty text has no entries and counts as complete; a ";" after the last value adds no
    // entry.
    for (int n = 0; position < entries.size(); ++n) {
        const std::optional<EntrySpan> span = entryAt(entries, position);
        if (!span)
            return false;
        if (visit(n, *span))
            return true;
        position = span->next;
    }
    return true;
}

std::optional<EntrySpan> nthEntry(std::string_view entries, int n) {
    std::optional<EntrySpan> found;
    visitEntries(entries, [&](int entry, const EntrySpan& span) {
        if (entry == n)
            found = span;
        // Stops at entry n, so a malformed text after it does not matter; a negative n stops at
        // entry 0 with nothing found.
        return entry >= n;
    });
    return found;
}

} // namespace

std::optional<std::string> getComboEntryValue(std::string_view entries, int n) {
    if (const std::optional<EntrySpan> span = nthEntry(entries, n))
        return std::string(span->value);
    return std::nullopt;
}

std::optional<std::string> getComboEntryLabel(std::string_view entries, int n) {
    if (const std::optional<EntrySpan> span = nthEntry(entries, n))
        return std::string(span->label);
    return std::nullopt;
}

int findComboEntryByLabel(std::string_view entries, std::string_view label) {
    int found = -1;
    visitEntries(entries, [&](int entry, const EntrySpan& span) {
        if (equalTextNoCase(span.label, label))
            found = entry;
        return found >= 0;
    });
    return found;
}

std::optional<std::vector<ComboLine>> comboBoxLines(std::string_view entries) {
    std::vector<ComboLine> lines;
    const bool complete = visitEntries(entries, [&](int entry, const EntrySpan& span) {
        lines.push_back({std::string(span.label), entry});
        // Never ends the walk early, so a true result can only mean that the whole text was read.
        return false;
    });
    if (!complete)
        return std::nullopt;
    return lines;
}

std::optional<std::vector<std::string>> comboValueLines(std::string_view entries) {
    std::vector<std::string> lines;
    const bool complete = visitEntries(entries, [&](int, const EntrySpan& span) {
        std::string line(span.value);
        line += '\t';
        line += span.label;
        lines.push_back(std::move(line));
        return false;
    });
    if (!complete)
        return std::nullopt;
    return lines;
}

std::optional<std::string> buildComboDefinition(const std::vector<std::string>& lines) {
    if (lines.empty())
        return std::nullopt;
    std::string definition;
    for (const std::string& line : lines) {
        // The first tab divides the line, so a later one stays in the label: "1<tab>A" becomes
        // "A;1".
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return std::nullopt;
        // Each line adds at least its inner ";", so the definition is empty only before the first
        // line, even when labels and values are empty.
        if (!definition.empty())
            definition += ';';
        definition.append(line, tab + 1, std::string::npos);
        definition += ';';
        definition.append(line, 0, tab);
    }
    return definition;
}
