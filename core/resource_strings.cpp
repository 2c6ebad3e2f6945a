#include "core/resource_strings.h"

#include "core/messages.h"

#include <algorithm>
#include <iterator>

namespace {

struct ResourceString {
    int id;
    const char* text;
};

constexpr ResourceString kStrings[] = {
#define VELL_STRING(id, text) {id, text},
#include "resources/strings.def"
#undef VELL_STRING
};

constexpr bool sortedById() {
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    return true;
}
static_assert(sortedById(), "strings.def must list each id once, in ascending order");

} // namespace

std::optional<std::string> findResourceString(int id) {
    auto found =
        std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                         [](const ResourceString& s, int wanted) { return s.id < wanted; });
    if (found == std::end(kStrings) || found->id != id)
        return std::nullopt;
    std::string text = found->text;
    if (text.size() > kMaxResourceString)
        text.resize(kMaxResourceString);
    return text;
}

std::optional<std::string> loadStringCopy(int id) {
    std::optional<std::string> text = findResourceString(id);
    if (!text)
        showMessage("Cannot load string %d", id);
    return text;
}

bool loadStringToString(int id, std::string& text) {
    std::optional<std::string> loaded = loadStringCopy(id);
    if (!loaded)
        return false;
    text = std::move(*loaded);
    return true;
}

bool loadSeparatedStrings(int id, std::string& text) {
    if (!loadStringToString(id, text))
        return false;
    if (!text.empty())
        std::replace(text.begin(), text.end(), text.back(), '\0');
    return true;
}
