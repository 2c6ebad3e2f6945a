#pragma once
// The rules of directory listings, apart from the system calls that make them.

#include <string>

// Attribute bits of directory entries, as the system gives them.
constexpr unsigned kFileAttributeReadOnly = 0x01;
constexpr unsigned kFileAttributeDirectory = 0x10;

// Whether an entry's attributes hold every bit of the mask (mask 0: any entry).
bool hasAllAttributes(unsigned attributes, unsigned mask);

// The name as a file list shows it: a name that is its own short name (no
// separate short form) is written with only its first letter in capitals.
std::string listedFileName(std::string name, bool hasSeparateShortName);
