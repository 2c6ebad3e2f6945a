#pragma once
// The command line with which setup starts the extracted installer.

#include <string>

// The path in double quotes, escaped so that the program's argument parser
// gives it back unchanged (a trailing backslash included).
std::string quoteArgument(const std::string& path);

// Update: "<program>" -c -i "<directory>"; install: "<program>" -c.
std::string installerCommandLine(const std::string& program, bool installMode,
                                 const std::string& foundDirectory);
