/*
 * Tests attribute bits and recases names for file lists.
 */
#include "core/file_listing.h"

#include <cctype>

bool hasAllAttributes(unsigned attributes, unsigned mask) {
    return (attributes & mask) == mask;
}

std::string listedFileName(std::string name, bool hasSeparateShortName) {
    // From index 1: "README.TXT" gives "Readme.txt", and an empty name skips the loop.
    if (!hasSeparateShortName)
        for (std::size_t i = 1; i < name.size(); ++i)
            name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}
