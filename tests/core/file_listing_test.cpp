/*
 * Checks the attribute test and the spelling of names in a file listing.
 */
#include "core/file_listing.h"

#include <gtest/gtest.h>

namespace {

TEST(FileListing, AttributeMask) {
    // A mask of 0 asks for nothing, so it fits; otherwise each bit of the mask must be set.
    EXPECT_TRUE(hasAllAttributes(0x20, 0));
    EXPECT_TRUE(hasAllAttributes(kFileAttributeDirectory | 0x20, kFileAttributeDirectory));
    EXPECT_FALSE(hasAllAttributes(0x20, kFileAttributeDirectory));
    EXPECT_FALSE(hasAllAttributes(kFileAttributeDirectory,
                                  kFileAttributeDirectory | kFileAttributeReadOnly));
}

TEST(FileListing, ShortNamesLoseTheirCapitals) {
    // Without the flag a name in capitals keeps just its first one.
    EXPECT_EQ(listedFileName("README.TXT", false), "Readme.txt");
    EXPECT_EQ(listedFileName("rules.dat", false), "rules.dat");
    EXPECT_EQ(listedFileName("Long File Name.TXT", true), "Long File Name.TXT");
    EXPECT_EQ(listedFileName("", false), "");
}

} // namespace
