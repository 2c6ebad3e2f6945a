/*
 * Checks the keyword look-up in Windows help files, using files built here byte by byte. A test
 * describes a B-tree as pages, the builders turn it into bytes and wrap it in a help file with a
 * directory, and the fixture writes that to a temporary folder. The index is then opened on the
 * path and asked for keywords. Opening answers 0 for files it cannot use, while damage inside the
 * pages shows up only at the look-up, as an exception.
 */
#include "core/help_keyword_index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One page of a B-tree: a leaf's entries carry a number (topic count or file
// offset), an index page's the page they lead to.
struct Page {
    bool index = false;
    // In an index page this is the child for keys below the first entry, so a page with n entries
    // leads to n + 1 children.
    int previous = -1;
    std::vector<std::pair<std::string, int>> entries;
};

struct Tree {
    int pageSize = 256;
    int root = 0;
    // Counts the leaf level too: 1 means that the root is itself a leaf.
    int levels = 1;
    std::vector<Page> pages;
    // Selects the leaf entry's layout: a 32-bit file offset for the directory, or a 16-bit count
    // and a 32-bit field for keywords.
    bool directory = false;
};

// Low byte first. A value of -1, used for "no page", becomes FF FF.
void put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t value) {
    put16(out, static_cast<int>(value & 0xFFFF));
    put16(out, static_cast<int>(value >> 16));
}

std::string pageBytes(const Page& page, const Tree& tree) {
    std::string out;
    put16(out, 0);
    // The full number of entries is written even if the page is cut below, which is how a damaged
    // page is made.
    put16(out, static_cast<int>(page.entries.size()));
    put16(out, page.previous);
    // Only leaves have a link to the next page, so entries start at byte 8 in a leaf and at byte 6
    // in an index page.
    if (!page.index)
        put16(out, -1);
    for (const auto& [key, number] : page.entries) {
        out += key;
        out += '\0';
        if (page.index)
            put16(out, number);
        else if (tree.directory)
            put32(out, static_cast<uint32_t>(number));
        else {
            put16(out, number);
            put32(out, 0);
        }
    }
    // Pads a short page and cuts a long one. Pages must have equal size, since a page's place
    // follows from its number.
    out.resize(static_cast<std::size_t>(tree.pageSize), '\0');
    return out;
}

// Writes 9 bytes of file header and 38 bytes of tree header, so page 0 starts at byte 47. The
// order and width of the fields are the file format and must not change.
std::string treeBytes(const Tree& tree, uint16_t magic = 0x293B) {
    std::string out;
    put32(out, 0);
    put32(out, 0);
    out += '\0';
    put16(out, magic);
    put16(out, 0);
    put16(out, tree.pageSize);
    out.append(16, '\0');
    put16(out, 0);
    put16(out, 0);
    put16(out, tree.root);
    put16(out, -1);
    put16(out, static_cast<int>(tree.pages.size()));
    put16(out, tree.levels);
    put32(out, 0);
    for (const Page& page : tree.pages)
        out += pageBytes(page, tree);
    return out;
}

// A help file: header, the keyword tree, then the directory naming it.
std::string helpFileBytes(const Tree& keywords, const std::string& keywordFileName = "|KWBTREE",
                          uint16_t directoryMagic = 0x293B) {
    const std::string keywordTree = treeBytes(keywords);
    // The size of the header written below: four 32-bit values.
    const uint32_t keywordStart = 16;
    // The directory follows the keyword tree directly. For the two-level tree that is 16 + 47 + 3
    // × 256 = 831.
    const uint32_t directoryStart = keywordStart + static_cast<uint32_t>(keywordTree.size());
    Tree directory;
    directory.directory = true;
    // Entries must be in sorted order, so a replacement for the keyword file's name has to sort
    // after "|CONTEXT".
    directory.pages = {
        {false, -1, {{"|CONTEXT", 0}, {keywordFileName, static_cast<int>(keywordStart)}}}};
    std::string out;
    put32(out, 0x00035F3F);
    put32(out, directoryStart);
    put32(out, 0);
    put32(out, 0);
    return out + keywordTree + treeBytes(directory, directoryMagic);
}

// Keys below the root's first key live under its previous page.
Tree twoLevelTree() {
    Tree tree;
    tree.levels = 2;
    // "Apple" is below "Mace" and goes to page 1. "Mace" itself equals the root's key and must go
    // to page 2.
    tree.pages = {{true, 1, {{"Mace", 2}}},
                  {false, -1, {{"Apple", 1}, {"Climbing", 3}}},
                  {false, -1, {{"Mace", 2}, {"Sword", 4}}}};
    return tree;
}

class HelpKeywordIndexTest : public testing::Test {
  protected:
    void SetUp() override {
        // A folder named after the test keeps tests that run at the same time apart.
        root_ = fs::temp_directory_path() /
                ("vell_hlp_" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted run may have left behind.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string path = (root_ / name).string();
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path root_;
};

TEST_F(HelpKeywordIndexTest, FindsKeywordsWithoutRegardToCase) {
    HelpKeywordIndex index;
    ASSERT_EQ(openHelpKeywordIndex(index, write("game.hlp", helpFileBytes(twoLevelTree()))), 1);
    // The misses fall before the first key, between two keys of a leaf and after the last key.
    const std::pair<const char*, int> cases[] = {
        {"apple", 1},     {"CLIMBING", 3}, {"Mace", 2},   {"sword", 4},
        {"Aardvark", -1}, {"Bow", -1},     {"Zebra", -1}, {"", -1},
    };
    for (const auto& [keyword, count] : cases)
        EXPECT_EQ(findHelpKeyword(index, keyword), count) << keyword;
    freeHelpKeywordIndex(index);
    // A freed index answers like one without the keyword and does not throw.
    EXPECT_EQ(findHelpKeyword(index, "apple"), -1);
}

TEST_F(HelpKeywordIndexTest, RootThatIsALeaf) {
    Tree tree;
    tree.pages = {{false, -1, {{"Riding", 5}, {"Swimming", 7}}}};
    HelpKeywordIndex index;
    ASSERT_EQ(openHelpKeywordIndex(index, write("flat.hlp", helpFileBytes(tree))), 1);
    EXPECT_EQ(findHelpKeyword(index, "swimming"), 7);
    EXPECT_EQ(findHelpKeyword(index, "Running"), -1);
}

TEST_F(HelpKeywordIndexTest, SecondOpenKeepsTheFirstFile) {
    Tree other;
    other.pages = {{false, -1, {{"Other", 9}}}};
    HelpKeywordIndex index;
    ASSERT_EQ(openHelpKeywordIndex(index, write("a.hlp", helpFileBytes(twoLevelTree()))), 1);
    EXPECT_EQ(openHelpKeywordIndex(index, write("b.hlp", helpFileBytes(other))), 0);
    EXPECT_EQ(findHelpKeyword(index, "Sword"), 4);
    EXPECT_EQ(findHelpKeyword(index, "Other"), -1);
}

TEST_F(HelpKeywordIndexTest, FilesThatAreNotHelpFilesDoNotOpen) {
    std::string wrongMagic = helpFileBytes(twoLevelTree());
    wrongMagic[0] = 'X';
    // The file cut to 400 bytes keeps a good header, but its directory offset of 831 points past
    // the end.
    const std::pair<const char*, std::string> cases[] = {
        {"short header", std::string("\x3F\x5F\x03\x00", 4)},
        {"wrong magic", wrongMagic},
        {"wrong tree magic", helpFileBytes(twoLevelTree(), "|KWBTREE", 0x1234)},
        {"no keyword tree", helpFileBytes(twoLevelTree(), "|TTLBTREE")},
        {"directory past the end", helpFileBytes(twoLevelTree()).substr(0, 400)},
        {"empty", ""},
    };
    for (const auto& [name, bytes] : cases) {
        HelpKeywordIndex index;
        EXPECT_EQ(openHelpKeywordIndex(index, write("bad.hlp", bytes)), 0) << name;
        // After a failed open the index must still be usable and simply find nothing.
        EXPECT_EQ(findHelpKeyword(index, "Apple"), -1) << name;
    }
    HelpKeywordIndex missing;
    EXPECT_EQ(openHelpKeywordIndex(missing, (root_ / "missing.hlp").string()), 0);
}

TEST_F(HelpKeywordIndexTest, DamagedPagesFailTheLookUp) {
    Tree overrun = twoLevelTree();
    overrun.pages[1].entries.assign(40, {"Apple", 1}); // the builder cuts the page at 256 bytes
    Tree outside = twoLevelTree();
    // The tree has pages 0 to 2. "Apple" sorts below the root's key, so its look-up follows this
    // link.
    outside.pages[0].previous = 7;
    Tree selfLoop = twoLevelTree();
    // The root leads back to itself, so after all the levels the look-up still stands on an index
    // page where a leaf is due.
    selfLoop.levels = 30000;
    selfLoop.pages[0].previous = 0;
    const std::pair<const char*, Tree> cases[] = {
        {"entries past the page", overrun},
        {"page outside the tree", outside},
        {"index page reached as a leaf", selfLoop},
    };
    for (const auto& [name, tree] : cases) {
        HelpKeywordIndex index;
        // Opening succeeds because the headers are intact.
        ASSERT_EQ(openHelpKeywordIndex(index, write("damaged.hlp", helpFileBytes(tree))), 1)
            << name;
        EXPECT_THROW(findHelpKeyword(index, "Apple"), HelpFileError) << name;
    }
}

// Every keyword of a large index is found through the pages it lies on.
TEST_F(HelpKeywordIndexTest, LargeIndex) {
    constexpr int kLeaves = 400;
    constexpr int kPerLeaf = 100;
    Tree tree;
    tree.pageSize = 8 * 1024; // the root holds 399 entries of 9 bytes
    tree.levels = 2;
    Page root{true, 1, {}};
    tree.pages.push_back(root);
    auto keyOf = [](int leaf, int i) {
        char key[32];
        // The zero padding makes text order match number order, as a sorted tree needs: "K00099"
        // comes before "K00100".
        std::snprintf(key, sizeof key, "K%05d", leaf * kPerLeaf + i);
        return std::string(key);
    };
    for (int leaf = 0; leaf < kLeaves; ++leaf) {
        Page page;
        for (int i = 0; i < kPerLeaf; ++i)
            page.entries.push_back({keyOf(leaf, i), i});
        // Leaf 0 has no entry in the root, being reached through its previous link. The root is
        // page 0, so leaf n is page n + 1.
        if (leaf > 0)
            tree.pages[0].entries.push_back({keyOf(leaf, 0), leaf + 1});
        tree.pages.push_back(page);
    }
    HelpKeywordIndex index;
    ASSERT_EQ(openHelpKeywordIndex(index, write("large.hlp", helpFileBytes(tree))), 1);
    // Takes 58 leaves and 34 keys in each, among them the first key of a leaf, where a wrong turn
    // in the root would show.
    for (int leaf = 0; leaf < kLeaves; leaf += 7)
        for (int i = 0; i < kPerLeaf; i += 3)
            ASSERT_EQ(findHelpKeyword(index, keyOf(leaf, i)), i);
    // Sorts after the last key, "K39999", so the search ends in the last leaf.
    EXPECT_EQ(findHelpKeyword(index, "K99999"), -1);
}

} // namespace
