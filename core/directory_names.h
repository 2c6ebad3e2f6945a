#pragma once
// The names in a directory that match a search pattern, as Windows'
// directory searches give them, for formulas that list a folder.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Patterns longer than this match nothing.
constexpr std::size_t kMaxFilePattern = 259;

// "*" matches any run of characters, "?" any one character, every other
// character itself without regard to case; a pattern ending in ".*" also
// matches the names without a point ("*.*" matches every name).
bool matchesFilePattern(std::string_view name, std::string_view pattern);

// Appends the names of the directory's entries, files and folders alike but
// not "." and "..", that match the pattern, in the order the file system
// gives them, until names holds limit names. Nothing for a directory that
// cannot be read.
void appendMatchingNames(const std::string& directory, std::string_view pattern, std::size_t limit,
                         std::vector<std::string>& names);
