#pragma once
// How Search and Change matches a field's text and replaces what matched:
// plain text (optionally without regard to case) or a regular expression
// whose replacement may name its subexpressions.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct RegexpProgram;

struct SearchPattern {
    std::string text;
    bool matchAnything = false;
    bool ignoreCase = true;          // plain text only
    RegexpProgram* regexp = nullptr; // not owned; set to search by regular expression
};

struct TextMatch {
    std::size_t start = 0;
    std::size_t length = 0;
};

// The leftmost match at or after from; none when there is none.
std::optional<TextMatch> findTextMatch(const SearchPattern& pattern, std::string_view text,
                                       std::size_t from = 0);

// Whether the last search with the pattern ended in an error, already
// reported (a regular expression too complex for the text): rather than a
// match or none, the search must stop.
bool patternFailed(const SearchPattern& pattern);

// Whether a field matches; null is an absent field. Match Anything takes
// every field, an absent one matches only the empty search text, and the
// empty search text matches only an empty field.
bool fieldMatches(const SearchPattern& pattern, const std::string* field);

// The text with every match replaced, left to right. With a regular
// expression, "\0" to "\9" in the replacement stand for the subexpressions'
// texts, a backslash before any other character for that character; and a
// match of nothing ends the walk, as does a failed search (patternFailed).
std::string replaceAllMatches(const SearchPattern& pattern, std::string_view text,
                              std::string_view replacement);
