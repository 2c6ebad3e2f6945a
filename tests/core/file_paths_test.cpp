/*
 * Checks the functions that take paths apart and put them together, which accept both slashes and
 * drive letters. Most work on text alone; getTempDirectory makes a folder on disk, so its test
 * builds and removes its own parent folder.
 */
#include "core/file_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(FilePaths, RelativeOrNot) {
    struct Case {
        const char* path;
        bool relative;
    };
    // A drive without a slash after it, as in "c:data", is relative, while a leading slash is
    // enough without a drive. In "1:\x" the digit is no drive letter, so the path counts as
    // relative.
    for (const Case& c : {Case{"c:data", true}, Case{"data\\x", true}, Case{"", true},
                          Case{"c:", true}, Case{"\\data", false}, Case{"/data", false},
                          Case{"c:/data", false}, Case{"C:\\data", false}, Case{"1:\\x", true}})
        EXPECT_EQ(isRelativePath(c.path), c.relative) << c.path;
}

TEST(FilePaths, Parts) {
    EXPECT_EQ(getDirectoryPart("c:\\a\\b.chr"), "c:\\a");
    EXPECT_EQ(getDirectoryPart("c:/a/b.chr"), "c:/a");
    EXPECT_EQ(getDirectoryPart("b.chr"), "");
    EXPECT_EQ(fileNamePart("c:\\a\\b.chr"), "b.chr");
    EXPECT_EQ(fileNamePart("c:b.chr"), "b.chr");
    // No second separator is added after one that is there, and an empty directory adds none,
    // since "\b" would mean the root.
    EXPECT_EQ(joinFilePath("c:\\a\\", "b"), "c:\\a\\b");
    EXPECT_EQ(joinFilePath("", "b"), "b");
}

TEST(FilePaths, BackupNames) {
    EXPECT_EQ(backupPathFor("c:\\a\\hero.chr"), "c:\\a\\hero.bak");
    // The last dot counts just when it comes after the last separator; otherwise the folder a.dir
    // would be cut.
    EXPECT_EQ(backupPathFor("c:\\a.dir\\hero"), "c:\\a.dir\\hero.bak");
    EXPECT_EQ(backupPathFor("c:\\a\\hero.v2.chr"), "c:\\a\\hero.v2.bak");
    EXPECT_EQ(backupPathFor("notes.BAK"), "notes.bak");
}

TEST(FilePaths, InvalidCharactersRemoved) {
    std::string name = "a\\b/c:d*e?f<g>h|i\"j.k";
    removeInvalidFileNameChars(name);
    EXPECT_EQ(name, "abcdefghij.k");
}

TEST(FilePaths, TemporaryDirectoryIsMade) {
    const auto source = std::filesystem::temp_directory_path() / "vell_temp_directory_test";
    std::filesystem::remove_all(source);
    std::filesystem::create_directory(source);
    std::string directory;
    EXPECT_TRUE(getTempDirectory(source.string(), directory));
    EXPECT_EQ(directory, source.string() + kPathSeparator + "temp");
    EXPECT_TRUE(std::filesystem::is_directory(directory));
    // A second call finds the folder there and succeeds as well.
    EXPECT_TRUE(getTempDirectory(source.string(), directory));
    // One level is made at most: the parent "deeper" does not exist, so the call fails.
    EXPECT_FALSE(getTempDirectory((source / "missing" / "deeper").string(), directory));
    std::filesystem::remove_all(source);
}

} // namespace

TEST(FilePaths, DirectoryAndNamePartsAsTheOpenCommandsSplitThem) {
    // A result of -1 means no directory was split off. A slash in first place counts as none, so
    // "\a.chr" stays whole as the name. The colon of a drive stays with the directory, while a
    // slash between the parts is dropped.
    const struct {
        const char* path;
        int result;
        const char* directory;
        const char* name;
    } cases[] = {
        {"a.chr", -1, "", "a.chr"},
        {"D:a.chr", 0, "D:", "a.chr"},
        {"\\dir\\a.chr", 0, "\\dir", "a.chr"},
        {"D:/games/a.chr", 0, "D:/games", "a.chr"},
        {"\\a.chr", -1, "", "\\a.chr"},
    };
    for (const auto& c : cases) {
        std::string directory;
        std::string name;
        EXPECT_EQ(copyDirectoryPart(c.path, directory), c.result) << c.path;
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(copyFileNamePart(c.path, name), 0);
        EXPECT_EQ(name, c.name) << c.path;
    }
}
