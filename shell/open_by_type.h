#pragma once
// What opening a file by its kind passes on: the argument of an editor's
// command line.

#include <string>
#include <string_view>

// The text as one argument of a command line: in double quotes, with the
// quotes and backslashes that would end it escaped.
std::string quotedCommandArgument(std::string_view text);
