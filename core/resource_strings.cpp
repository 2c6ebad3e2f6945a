/*
 * Looks up the program's texts by id in two tables built at compile time from .def files, one of
 * general strings and one of menu command status lines. Compile-time checks keep the ids of each
 * table strictly ascending, which the binary search needs, and the two sets of ids apart. The
 * loading functions build on one another: the plain lookup reports a missing id only by its empty
 * result, and the others also show a message.
 */
#include "core/resource_strings.h"

#include "core/host.h"
#include "core/string_ids.h"

#include <algorithm>
#include <iterator>

namespace {

struct ResourceString {
    int id;
    const char* text;
};

constexpr ResourceString kStrings[] = {
#define VELL_STRING(name, id, text) {id, text},
#include "resources/strings.def"
#undef VELL_STRING
};

// The status-bar lines of menu commands, under the commands' ids.
constexpr ResourceString kCommandLines[] = {
#define VELL_COMMAND(name, id, count, window, status) {id, status},
#include "resources/commands.def"
#undef VELL_COMMAND
};

template <std::size_t N>
constexpr bool sortedById(const ResourceString (&strings)[N]) {
    for (std::size_t i = 1; i < N; ++i)
        if (strings[i - 1].id >= strings[i].id)
            return false;
    return true;
}
static_assert(sortedById(kStrings), "strings.def must list each id once, in ascending order");
static_assert(sortedById(kCommandLines), "commands.def must list each id once, in ascending order");

// A menu entry without a line would leave the status bar blank while it is
// selected.
template <std::size_t N>
constexpr bool allLinesWritten(const ResourceString (&strings)[N]) {
    for (const ResourceString& string : strings)
        if (*string.text == '\0')
            return false;
    return true;
}
static_assert(allLinesWritten(kCommandLines), "every command of commands.def needs a status line");

// Both go into the one string table of the resources.
constexpr bool idsApart() {
    // With a shared id, findString would return the strings.def entry and never reach the status
    // line.
    for (const ResourceString& string : kStrings)
        for (const ResourceString& line : kCommandLines)
            if (string.id == line.id)
                return false;
    return true;
}
static_assert(idsApart(), "a command's status line and a string of strings.def share an id");

template <std::size_t N>
const ResourceString* findById(const ResourceString (&strings)[N], int id) {
    // This stops at the first id not below the wanted one: among 10, 20, 30 a search for 25 stops
    // at 30, so the id must still be compared, and a search for 31 gives the end, which must not
    // be read.
    auto found =
        std::lower_bound(std::begin(strings), std::end(strings), id,
                         [](const ResourceString& s, int wanted) { return s.id < wanted; });
    return found != std::end(strings) && found->id == id ? found : nullptr;
}

const ResourceString* findString(int id) {
    if (const ResourceString* string = findById(kStrings, id))
        return string;
    return findById(kCommandLines, id);
}

} // namespace

std::optional<std::string> findResourceString(StringId id) {
    const ResourceString* found = findString(static_cast<int>(id));
    if (!found)
        return std::nullopt;
    std::string text = found->text;
    if (text.size() > kMaxResourceString)
        text.resize(kMaxResourceString);
    return text;
}

std::optional<std::string> loadStringCopy(StringId id) {
    std::optional<std::string> text = findResourceString(id);
    if (!text)
        showMessage("Cannot load string %d", static_cast<int>(id));
    return text;
}

bool loadStringToString(StringId id, std::string& text) {
    std::optional<std::string> loaded = loadStringCopy(id);
    // On failure the caller's text stays as it was.
    if (!loaded)
        return false;
    text = std::move(*loaded);
    return true;
}

bool loadSeparatedStrings(StringId id, std::string& text) {
    if (!loadStringToString(id, text))
        return false;
    // The last character names the separator, so "a|b|" becomes "a\0b\0" with its length
    // unchanged; an empty text has no last character to read.
    if (!text.empty())
        std::replace(text.begin(), text.end(), text.back(), '\0');
    return true;
}
