#pragma once
// The file-type filters of the open and save dialogs: pairs of description
// and pattern, each followed by a NUL, the list ended by an empty string.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

enum class StringId : int;

// Joins the string-table entries ("Character Sheet|*.chr|...|") and cuts the
// joined text at every occurrence of its last character. A missing entry is
// reported and left out.
bool loadFilterList(std::string& text, std::initializer_list<StringId> ids);

struct FilterPair {
    std::string_view description;
    std::string_view pattern;
};

// The pair at the index (from 0); nothing when the list ends first.
std::optional<FilterPair> filterPair(const char* filter, std::size_t index);

// The typed name for a newly chosen file type: its extension (from the last
// "." of the name after any directory) replaced by the one the type's first
// pattern (the text before any ";") has from its first "."; at most 259
// characters. Nothing when the name is empty or the pattern has no ".".
std::optional<std::string> nameForFileType(std::string_view typedName, std::string_view pattern);
