/*
 * Checks which paths confineDocumentPath accepts and what it turns them into. The fixture builds a
 * fresh tree with two allowed folders, "source" and "sheet", and a forbidden "outside"; confine
 * resolves relative paths against "sheet".
 */
#include "core/confined_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class ConfinedPathsTest : public testing::Test {
  protected:
    void SetUp() override {
        // The fixture's address keeps folders of fixtures alive at the same time apart; an address
        // can recur, so leftovers are removed first.
        root = fs::temp_directory_path() /
               ("vell-confined-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(root);
        fs::create_directories(root / "source" / "sub");
        fs::create_directories(root / "sheet");
        fs::create_directories(root / "outside");
        allowed = {(root / "source").string(), (root / "sheet").string()};
    }
    void TearDown() override { fs::remove_all(root); }

    std::optional<std::string> confine(const std::string& path) {
        return confineDocumentPath(path, (root / "sheet").string(), allowed);
    }
    std::string inRoot(const char* relative) { return (root / relative).string(); }

    fs::path root;
    std::vector<std::string> allowed;
};

TEST_F(ConfinedPathsTest, TakesPathsInsideTheAllowedFolders) {
    // The files need not exist. "CONSOLE.txt" and "com10" merely resemble device names and must
    // pass.
    struct Case {
        std::string path;
        fs::path expected; // below root
    } cases[] = {
        {"a.chr", "sheet/a.chr"},
        {"../source/sub/b.chr", "source/sub/b.chr"},
        {"./../sheet", "sheet"},
        {inRoot("source"), "source"},
        {inRoot("source/sub/missing.txt"), "source/sub/missing.txt"},
        {"CONSOLE.txt", "sheet/CONSOLE.txt"},
        {"com10", "sheet/com10"},
    };
    for (const Case& c : cases) {
        std::optional<std::string> confined = confine(c.path);
        ASSERT_TRUE(confined) << c.path;
        // The expected path is canonicalised too, as the temporary directory may itself lie behind
        // a link; the weak form allows missing files.
        EXPECT_EQ(fs::path(*confined), fs::weakly_canonical(root / c.expected)) << c.path;
    }
}

TEST_F(ConfinedPathsTest, RefusesPathsThatLeadOutOrReachDevicesAndShares) {
    // "sourceful" starts with the name of an allowed folder, so comparing bare string prefixes
    // would wrongly let it in. "../sheet/../../outside" returns to "sheet" first and then climbs
    // above the root.
    const std::string refused[] = {
        "",
        "../outside/x.chr",
        "../sheet/../../outside",
        "..",
        inRoot("outside/x.chr"),
        inRoot("sourceful/x.chr"),
        "\\\\server\\share\\x.chr",
        "//server/share/x.chr",
        "\\/server/share",
        "\\\\.\\PhysicalDrive0",
        "\\\\?\\C:\\x.chr",
        "CON",
        "nul.txt",
        "sub/COM1",
        "aux .dat",
        "Lpt9",
        "a.chr:stream",
        "C:x.chr",
    };
    for (const std::string& path : refused)
        EXPECT_FALSE(confine(path)) << path;
}

TEST_F(ConfinedPathsTest, NeedsABaseForRelativePathsAndSkipsEmptyFolders) {
    EXPECT_FALSE(confineDocumentPath("a.chr", "", allowed));
    EXPECT_FALSE(confineDocumentPath("a.chr", "\\\\server\\share", allowed));
    // An empty allowed folder must match nothing, rather than act as a prefix of every path.
    EXPECT_FALSE(confineDocumentPath(inRoot("source/a.chr"), inRoot("source"), {""}));
}

TEST_F(ConfinedPathsTest, FollowsSymbolicLinksBeforeTheCheck) {
    std::error_code error;
    fs::create_directory_symlink(root / "outside", root / "source" / "link", error);
    // Creating links can need a privilege on Windows, so a refusal skips the test instead of
    // failing it.
    if (error)
        GTEST_SKIP() << "no symbolic links here";
    // By its text this path is inside "source", but the link leads outside; the one below is the
    // reverse, and where the link leads decides both.
    EXPECT_FALSE(confine(inRoot("source/link/x.chr")));
    fs::create_directory_symlink(root / "source" / "sub", root / "outside" / "back", error);
    ASSERT_FALSE(error);
    EXPECT_TRUE(confine(inRoot("outside/back/x.chr")));
}

} // namespace
