#pragma once
// The temporary directory the installer is extracted into.

#include <string>

// A new, empty directory with a name of its own under base, created by this
// call (never one that already existed); empty when none could be made.
std::string createExtractionDirectory(const std::string& base);

// Removes the directory and everything in it.
void removeTempDirectory(const std::string& directory);
