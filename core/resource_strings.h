#pragma once
// The program's string table. The same entries are compiled into the
// resource file, so window code may also use LoadString on them.

#include <optional>
#include <string>

enum class StringId : int;

// String-table entries are at most this long.
constexpr std::size_t kMaxResourceString = 255;

// The entry's text, or nothing when the table has no such entry.
std::optional<std::string> findResourceString(StringId id);

// The entry as a new string, or nothing after reporting "Cannot load string %d".
std::optional<std::string> loadStringCopy(StringId id);

// Puts the entry into text; false after reporting "Cannot load string %d".
bool loadStringToString(StringId id, std::string& text);

// Loads the entry and splits it at its own last character, which serves as
// the separator ("Character Sheet|*.chr|...|"); the result holds the parts
// each followed by a NUL, as the file dialogs want their filters.
bool loadSeparatedStrings(StringId id, std::string& text);
