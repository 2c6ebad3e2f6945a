#pragma once
// What opening a file by its kind says and passes on: the message for a kind
// whose window this version lacks, the argument of an editor's command line.

#include <string>
#include <string_view>

// The kind's window, for a message when this version has none; empty for
// the kinds it opens.
std::string_view missingWindowOfKind(int kind);

// The text as one argument of a command line: in double quotes, with the
// quotes and backslashes that would end it escaped.
std::string quotedCommandArgument(std::string_view text);
