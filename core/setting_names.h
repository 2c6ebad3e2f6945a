#pragma once
// Names that come from outside (a game-system name read from a file, a
// parameter name from a formula) and end up as part of an ini section, key
// or value, or a registry subkey. Only letters, digits, blanks, "_", "-" and
// "." pass: a backslash would reach another subkey, brackets, "=" or a line
// break another ini section or key.

#include <cstddef>
#include <string_view>

// Letters are those of the Windows-1252 code page, accented ones included.
bool isValidSettingName(std::string_view name, std::size_t maxLength);

// isValidSettingName, telling the user why a name is refused.
bool checkSettingName(std::string_view name, std::size_t maxLength);

// A letter or digit of the Windows-1252 code page.
bool isLocaleAlphaNumeric(char c);
