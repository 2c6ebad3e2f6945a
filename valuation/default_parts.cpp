/*
 * Cuts a semicolon-separated default text into parts and matches them against names; the parts are
 * views into the caller's string, which must outlive them.
 */
#include "valuation/default_parts.h"

#include "core/host.h"
#include "sheet/item_record.h"
#include "valuation/item_references.h"

#include <cctype>

bool expandDefaultText(const ItemRecord& item, std::string& text) {
    text = textOrEmpty(item.extras().defaultText);
    // The expansion reads the item, it never changes it.
    if (expandItemReferences(const_cast<ItemRecord*>(&item), text))
        return true;
    showMessage("Error replacing options in defaultValue: %s",
                textOrEmpty(item.extras().defaultText).c_str());
    return false;
}

bool anyLaterPart(std::string_view text, const std::function<bool(std::string_view)>& namesRecord) {
    std::string_view rest(text);
    // For "a;b;c" the calls get "b" and then "c". A text without a semicolon causes no call, and
    // "a;" causes one with an empty part.
    for (std::size_t separator = rest.find(';'); separator != std::string_view::npos;
         separator = rest.find(';')) {
        rest.remove_prefix(separator + 1);
        if (namesRecord(rest.substr(0, rest.find(';'))))
            return true;
    }
    return false;
}

bool continuesName(char c) {
    // The cast is needed because isalnum is undefined for negative char values.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool partStartsWithName(std::string_view part, std::string_view name) {
    // With the name "Str", the part "Str+1" matches and "Strength" does not.
    return part.starts_with(name) &&
           (part.size() == name.size() || !continuesName(part[name.size()]));
}

std::optional<std::string_view> categoryQueryOf(std::string_view part) {
    if (!part.starts_with("cat:") || part.size() < 5)
        return std::nullopt;
    // The character after the colon also closes the name: cat:/Arms/ gives Arms.
    const char delimiter = part[4];
    const std::string_view rest = part.substr(5);
    const std::size_t end = rest.find(delimiter);
    if (end == std::string_view::npos)
        return std::nullopt;
    return rest.substr(0, end);
}
