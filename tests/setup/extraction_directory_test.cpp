/*
 * Checks that createExtractionDirectory makes a directory of its own on each call and that
 * removeTempDirectory clears it away with its contents. Each test works in its own
 * ScratchDirectory, so nothing outside that one is touched.
 */
#include "setup/extraction_directory.h"
#include "tests/setup/recording_host.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

TEST(ExtractionDirectory, EachCallMakesANewEmptyDirectory) {
    ScratchDirectory scratch;
    // An existing folder with content must not be reused: the first directory made has to be
    // empty.
    scratch.write("update/planted.txt", "left by someone else");
    std::string first = createExtractionDirectory(scratch.path().string());
    std::string second = createExtractionDirectory(scratch.path().string());
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path(), scratch.path());
    EXPECT_TRUE(fs::is_empty(first));
    EXPECT_TRUE(fs::is_empty(second));
}

TEST(ExtractionDirectory, NoneUnderAMissingBase) {
    ScratchDirectory scratch;
    EXPECT_EQ(createExtractionDirectory((scratch.path() / "absent").string()), "");
}

TEST(ExtractionDirectory, RemovalTakesSubfoldersToo) {
    ScratchDirectory scratch;
    fs::path dir = createExtractionDirectory(scratch.path().string());
    // ScratchDirectory::write takes names below its own root, so the path is made relative first.
    // It also creates the folders a and b on the way.
    scratch.write(fs::relative(dir / "a" / "b" / "c.txt", scratch.path()).string(), "deep");
    scratch.write(fs::relative(dir / "setup.exe", scratch.path()).string(), "top");
    removeTempDirectory(dir.string());
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

} // namespace
