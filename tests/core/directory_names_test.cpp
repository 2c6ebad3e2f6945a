/*
 * Checks file name patterns by themselves and then in the search of a real folder, which the test
 * makes in the temporary directory and removes again. Found names are appended to the caller's
 * vector, so several searches can share one.
 */
#include "core/directory_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(DirectoryNames, MatchesPatternsAsDirectorySearchesDo) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Hero.CHR", "*.chr", true},
        {"hero.chr", "h?ro.*", true},
        {"readme", "*.*", true},
        {"readme", "read*", true},
        {"readme", "*.txt", false},
        {"a.b.c", "*.c", true},
        {"abc", "a?", false},
        {"abc", "*b*c*", true},
        {"", "*", true},
        {"aaaaaaaaab", "*a*a*a*c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesFilePattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
    // One character over the limit is refused, although a row of stars would otherwise match "x".
    EXPECT_FALSE(matchesFilePattern("x", std::string(kMaxFilePattern + 1, '*')));
}

TEST(DirectoryNames, ListsFilesAndFoldersUpToTheLimit) {
    fs::path folder = fs::temp_directory_path() / "vell-directory-names";
    // Clears what a run that stopped early may have left, which would change the counts below.
    fs::remove_all(folder);
    fs::create_directories(folder / "maps.d");
    for (const char* name : {"a.chr", "b.chr", "c.txt"})
        std::ofstream(folder / name) << "x";
    std::vector<std::string> names;
    // This pattern fits just "maps.d", which shows that folders are listed too.
    appendMatchingNames(folder.string(), "*.?", 10, names);
    appendMatchingNames(folder.string(), "*.chr", 10, names);
    // A directory is read in no set order, so the names are sorted before they are compared.
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a.chr", "b.chr", "maps.d"}));

    names.clear();
    appendMatchingNames(folder.string(), "*", 2, names);
    EXPECT_EQ(names.size(), 2u);
    appendMatchingNames((folder / "missing").string(), "*", 10, names);
    EXPECT_EQ(names.size(), 2u);
    fs::remove_all(folder);
}

} // namespace
