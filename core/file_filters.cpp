/*
 * Builds the NUL-separated filter list for file dialogs, picks a pair out of it by index, and
 * swaps a typed name's extension when the file type changes. The pattern of a pair from filterPair
 * has the form nameForFileType takes.
 */
#include "core/file_filters.h"

#include "core/file_paths.h"
#include "core/resource_strings.h"

#include <algorithm>

namespace {

// What the dialogs hold of a pattern and of a file name.
constexpr std::size_t kMaxFilterPattern = 127;
constexpr std::size_t kMaxDialogFileName = 259;

} // namespace

bool loadFilterList(std::string& text, std::initializer_list<StringId> ids) {
    std::string joined;
    for (StringId id : ids) {
        std::string entry;
        if (loadStringToString(id, entry))
            joined += entry;
    }
    // The last character is passed by reference into the text being changed; it is overwritten
    // last, so it stays valid for every comparison.
    if (!joined.empty())
        std::replace(joined.begin(), joined.end(), joined.back(), '\0');
    text = std::move(joined);
    return true;
}

// The views point into filter, which must outlive them. A description with no pattern after it
// ends the list.
std::optional<FilterPair> filterPair(const char* filter, std::size_t index) {
    for (const char* at = filter; *at;) {
        const std::string_view description = at;
        at += description.size() + 1;
        if (!*at)
            break;
        const std::string_view pattern = at;
        at += pattern.size() + 1;
        if (index-- == 0)
            return FilterPair{description, pattern};
    }
    return std::nullopt;
}

std::optional<std::string> nameForFileType(std::string_view typedName, std::string_view pattern) {
    pattern = pattern.substr(0, std::min(pattern.find(';'), kMaxFilterPattern));
    const std::size_t extension = pattern.find('.');
    if (typedName.empty() || extension == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = fileNamePart(typedName);
    const std::size_t dot = name.rfind('.');
    // Counted within the whole typed name: "my.hero.txt" has its last dot at 7, so "my.hero" stays
    // and "*.chr;*.bak" adds ".chr".
    const std::size_t baseEnd =
        typedName.size() - name.size() + (dot == std::string_view::npos ? name.size() : dot);
    std::string renamed(typedName.substr(0, baseEnd));
    renamed.append(pattern.substr(extension));
    renamed.resize(std::min(renamed.size(), kMaxDialogFileName));
    return renamed;
}
