/*
 * Lists a directory's entries and keeps the names that fit a wildcard pattern. Each name is tried
 * against the full pattern first, then against the pattern without a final ".*" if the name has no
 * point. Unreadable directories and names that cannot be converted produce no error for the
 * caller.
 */
#include "core/directory_names.h"

#include "core/text_case.h"

#include <filesystem>

namespace {

// Greedy with one step back to the last "*": at most name × pattern steps,
// both bounded.
bool matchesWildcards(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0;
    std::size_t starPattern = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || lowerLocaleChar(pattern[p]) == lowerLocaleChar(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (starPattern != std::string_view::npos) {
            // Lets the last star take one more character and tries again behind it. For "abac" and
            // "*ac", the a matches, b fails against c, and the star grows until "ac" remains.
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool matchesFilePattern(std::string_view name, std::string_view pattern) {
    if (pattern.size() > kMaxFilePattern)
        return false;
    if (matchesWildcards(name, pattern))
        return true;
    // "read*.*" thus finds "README", which is matched against "read*".
    return pattern.ends_with(".*") && name.find('.') == std::string_view::npos &&
           matchesWildcards(name, pattern.substr(0, pattern.size() - 2));
}

void appendMatchingNames(const std::string& directory, std::string_view pattern, std::size_t limit,
                         std::vector<std::string>& names) {
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    // A failed open or step sets error and ends the loop, keeping the names found so far. The
    // limit includes names already in the vector.
    for (; !error && entries != std::filesystem::directory_iterator() && names.size() < limit;
         entries.increment(error)) {
        try {
            std::string name = entries->path().filename().string();
            if (matchesFilePattern(name, pattern))
                names.push_back(std::move(name));
        } catch (const std::system_error&) {
            // A name without a form in the program's code page is skipped.
        }
    }
}
