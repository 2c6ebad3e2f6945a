/*
 * Tests how a directory and a file name are joined, and how a file is searched for in the source
 * directory and then the program directory. The fixture replaces the check for existing files with
 * one that consults a set of paths and records each path asked about, so results and look-ups can
 * both be compared. That check and the two directories are shared by the whole program, so they
 * are reset after each test.
 */
#include "core/source_files.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(JoinPath, JoinsWithOneBackslash) {
    struct Case {
        const char* directory;
        const char* name;
        const char* expected;
    };
    // An empty directory adds no backslash, since that would turn a relative name into one at the
    // drive's root. An empty name still gets one after its directory.
    const Case cases[] = {
        {"c:\\vell", "main.sct", "c:\\vell\\main.sct"},
        {"c:\\vell\\", "main.sct", "c:\\vell\\main.sct"},
        {"c:\\", "vell.hlp", "c:\\vell.hlp"},
        {"", "main.sct", "main.sct"},
        {"data", "", "data\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinPath(c.directory, c.name), c.expected) << c.directory << " + " << c.name;
}

// Directories and existing files of one case; records every look-up.
class LocateSourceFile : public testing::Test {
  protected:
    void SetUp() override {
        setFileExistsCheck([this](const std::string& path) {
            lookups.push_back(path);
            return files.count(path) > 0;
        });
    }
    void TearDown() override {
        // The installed check captures this fixture, so it must be taken out before the fixture is
        // destroyed.
        setFileExistsCheck(nullptr);
        shellDirectories() = {};
    }
    void useDirectories(const char* program, const char* source) {
        shellDirectories() = {program, source};
    }

    std::set<std::string> files;
    std::vector<std::string> lookups;
};

TEST_F(LocateSourceFile, FindsInSourceThenProgramDirectory) {
    struct Case {
        const char* file;
        int found;
        const char* path;
        const char* directory;
    };
    useDirectories("c:\\prog", "d:\\data");
    files = {"d:\\data\\both.cds", "c:\\prog\\both.cds", "c:\\prog\\program.cds",
             "d:\\data\\source.cds"};
    // A file in both directories is taken from the source directory. One found in neither returns
    // 0, yet path and directory are still set, to its place in the source directory.
    const Case cases[] = {
        {"both.cds", 1, "d:\\data\\both.cds", "d:\\data"},
        {"source.cds", 1, "d:\\data\\source.cds", "d:\\data"},
        {"program.cds", 1, "c:\\prog\\program.cds", "c:\\prog"},
        {"none.cds", 0, "d:\\data\\none.cds", "d:\\data"},
    };
    for (const Case& c : cases) {
        std::string path, directory = "untouched";
        EXPECT_EQ(locateSourceFile(c.file, path, &directory), c.found) << c.file;
        EXPECT_EQ(path, c.path) << c.file;
        EXPECT_EQ(directory, c.directory) << c.file;
    }
}

TEST_F(LocateSourceFile, LooksOnceWhenDirectoriesAreTheSame) {
    useDirectories("C:\\Vell", "c:\\vell");
    std::string path, directory = "untouched";
    EXPECT_EQ(locateSourceFile("missing.sct", path, &directory), 0);
    // The directories are compared without regard to case, so a second look-up would ask for the
    // same file. The one made uses the source directory's spelling.
    EXPECT_EQ(lookups, std::vector<std::string>{"c:\\vell\\missing.sct"});
    EXPECT_EQ(path, "c:\\vell\\missing.sct");
    // With a single directory the output is left alone on failure, unlike the failed search over
    // two directories above.
    EXPECT_EQ(directory, "untouched");
}

TEST_F(LocateSourceFile, IntoBufferCutsAndTerminates) {
    useDirectories("c:\\prog", "c:\\prog");
    files = {"c:\\prog\\names.nam"};
    char buffer[12];
    EXPECT_EQ(locateSourceFileInto("names.nam", buffer, sizeof buffer, nullptr), 1);
    // Twelve bytes hold eleven characters and the null. The result is still 1, as it tells that
    // the file was found, not that its path fitted.
    EXPECT_STREQ(buffer, "c:\\prog\\nam");

    char roomy[64];
    EXPECT_EQ(locateSourceFileInto("names.nam", roomy, sizeof roomy, nullptr), 1);
    EXPECT_STREQ(roomy, "c:\\prog\\names.nam");
}

} // namespace
