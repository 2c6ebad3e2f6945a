/*
 * Loads filter files from disk, rewrites their header and checks what is left in the folder
 * afterwards. Each test gets a fresh scratch folder with one small filter in a subfolder, and the
 * scratch folder is made the current one, so a stray file in either place can be noticed. The
 * header is rewritten from a FilterFile that was loaded and then changed; the body must come
 * through as it was, and a failed write must leave the old file whole.
 */
#include "filters/filter_loader.h"

#include "core/file_system.h"
#include "core/safe_replace.h"
#include "tests/support/full_disk_file_system.h"
#include "tests/support/message_recorder.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the carriage returns, so the bytes can be compared exactly. A file that can't
// be opened reads as empty.
std::string contentsOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class FilterLoaderTest : public testing::Test {
  protected:
    // Leftovers of an earlier run that broke off are removed first, and the old current folder is
    // noted before it is changed.
    void SetUp() override {
        folder = scratchFolder("vell-filter-loader");
        fs::remove_all(folder);
        fs::create_directories(folder / "filters");
        previousFolder = fs::current_path();
        fs::current_path(folder);
        filterPath = (folder / "filters" / "sheet.flt").string();
        std::ofstream(filterPath, std::ios::binary) << kFilter;
    }
    // The current folder is changed back first, because some systems refuse to delete a folder
    // that is in use as the current one.
    void TearDown() override {
        fs::current_path(previousFolder);
        fs::remove_all(folder);
    }

    static constexpr const char* kFilter =
        "@gamesystem Emberfall\r\n@margins 1 2 3 4\r\n@extension txt\r\nName: %name%\r\n";
    fs::path folder;
    fs::path previousFolder;
    std::string filterPath;
    MessageRecorder messages;
};

// Page Setup rewrites a filter's header beside the filter itself; the
// current folder is no part of it, and a user's "temp.tmp" there stays.
TEST_F(FilterLoaderTest, HeaderIsRewrittenInPlaceLeavingTheCurrentFolderAlone) {
    std::ofstream(folder / "temp.tmp", std::ios::binary) << "the user's own";
    FilterFile filter;
    ASSERT_EQ(loadFilterFile(nullptr, filterPath, filter, false), 1);
    filter.margins[kMarginTop] = 1440;
    EXPECT_EQ(writeFilterHeader(filterPath, filter), 1);
    EXPECT_EQ(contentsOf(folder / "temp.tmp"), "the user's own");
    FilterFile reread;
    ASSERT_EQ(loadFilterFile(nullptr, filterPath, reread, false), 1);
    // Reading the file again shows that the margin reached the disk and not just the object in
    // memory.
    EXPECT_EQ(reread.margins[kMarginTop], 1440);
    EXPECT_EQ(reread.body, "Name: %name%\r\n");
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
    freeFilterFile(filter);
    freeFilterFile(reread);
}

TEST_F(FilterLoaderTest, HeaderWriteOnAFullDiskKeepsTheFilterWhole) {
    FilterFile filter;
    ASSERT_EQ(loadFilterFile(nullptr, filterPath, filter, false), 1);
    filter.description = std::string(200, 'd');
    FullDiskFileSystem full(fileSystem(), 40);
    FileSystem& previous = setFileSystem(full);
    EXPECT_EQ(writeFilterHeader(filterPath, filter), 0);
    // The real file system returns before the checks, which look at the disk, and before the local
    // one is destroyed.
    setFileSystem(previous);
    EXPECT_EQ(messages.texts().size(), 1u) << testing::PrintToString(messages.texts());
    EXPECT_EQ(contentsOf(filterPath), kFilter);
    // The filter must be the sole entry, so a half-written copy beside it has to be removed when
    // the write fails.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "filters"))
        EXPECT_EQ(entry.path().filename(), "sheet.flt") << "left behind";
    freeFilterFile(filter);
}

TEST_F(FilterLoaderTest, AFilterThatIncludesItselfGetsOneMessage) {
    std::ofstream(filterPath, std::ios::binary)
        << "@gamesystem Emberfall\r\n$$include sheet.flt\r\nName: %name%\r\n";
    FilterFile filter;
    EXPECT_EQ(loadFilterFile(nullptr, filterPath, filter, true), 0);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Include file 'sheet.flt' includes itself (line 2)"});
}

} // namespace
