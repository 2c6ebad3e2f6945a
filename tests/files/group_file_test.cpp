/*
 * Feeds group file text to the parser and checks the paths, keywords and placement that come out,
 * then the way back from contents to text. Most tests go through parse(), which fixes a folder and
 * a screen so that relative entries and rescaling have known answers. The two tests of
 * readGroupFile use real paths and count the messages shown, since a refused file has to be told
 * exactly once. Large groups are checked for linear time and for the limit on entries.
 */
#include "files/group_file.h"

#include "tests/support/growth.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

const ScreenResolution kScreen96{96, 96};

// Starts from a fresh GroupFileContents on each call, so nothing carries over between two parses
// in one test. The directory stands for the folder of the group file, against which relative
// entries are resolved.
GroupFileContents parse(std::string_view text, const std::string& directory = "D:\\Games\\party",
                        const ScreenResolution& screen = kScreen96) {
    GroupFileContents group;
    parseGroupFileText(text, directory, screen, group);
    return group;
}

} // namespace

TEST(GroupFileTest, ResolvesAndRelativisesEntries) {
    struct Case {
        const char* directory;
        const char* entry;
        const char* full;
    };
    // Two rows are easy to misjudge. "C:rel.chr" has a drive but no backslash after it, so it
    // counts as relative and is joined whole to the folder. "..\\..\\a.chr" from "D:" has nothing
    // left to climb, so it stops at the drive and gives "D:\\a.chr".
    const Case resolved[] = {
        {"D:\\Games\\party", "..\\b.chr", "D:\\Games\\b.chr"},
        {"D:\\Games\\party", "./x/y.chr", "D:\\Games\\party\\x\\y.chr"},
        {"D:\\Games\\party", "C:\\other\\z.chr", "C:\\other\\z.chr"},
        {"D:\\Games\\party", "\\root.chr", "\\root.chr"},
        {"D:\\Games\\party", "C:rel.chr", "D:\\Games\\party\\C:rel.chr"},
        {"D:", "..\\..\\a.chr", "D:\\a.chr"},
    };
    for (const Case& c : resolved)
        EXPECT_EQ(resolveGroupEntryPath(c.directory, c.entry), c.full) << c.entry;

    // The folder is matched without regard to case and the rest keeps its spelling. The match has
    // to end at a separator: "D:\\Games" is a plain prefix of "D:\\Gamesx\\a.chr", yet that path
    // stays whole.
    EXPECT_EQ(relativeGroupEntryPath("D:\\Games", "D:\\Games\\party\\a.chr"), "party\\a.chr");
    EXPECT_EQ(relativeGroupEntryPath("d:\\games", "D:\\Games\\party\\a.chr"), "party\\a.chr");
    EXPECT_EQ(relativeGroupEntryPath("D:\\Games", "D:\\Gamesx\\a.chr"), "D:\\Gamesx\\a.chr");
    EXPECT_EQ(groupDirectoryOf("D:\\Games\\g.group"), "D:\\Games");
    EXPECT_EQ(groupDirectoryOf("D:g.group"), "D:");
}

TEST(GroupFileTest, ReadsKeywordsEntriesAndDropsDoubles) {
    const GroupFileContents group = parse("?filelist 1\r\n"
                                          "?gamesystem \r\n"
                                          "?template Hero.cst \r\n"
                                          "?Size 1 2\r\n"
                                          "?unknown x\r\n"
                                          "?filter\r\n"
                                          "\r\n"
                                          "  a.chr  \r\n"
                                          "D:\\Games\\party\\A.CHR\r\n"
                                          "sub/b.chr");
    EXPECT_EQ(group.gameSystem, "");
    EXPECT_EQ(group.templateName, "Hero.cst");
    // "?Size" with a capital sets no size, while the lower-case "?size" in the tests below does.
    EXPECT_FALSE(group.placement.hasSize);
    // Three entry lines give two paths. "a.chr" is trimmed and resolved to the same path as the
    // full "A.CHR", so the second is dropped and the first spelling stays. The last line counts
    // although no line end follows it.
    ASSERT_EQ(group.entries.paths().size(), 2u);
    EXPECT_EQ(group.entries.paths()[0], "D:\\Games\\party\\a.chr");
    EXPECT_EQ(group.entries.paths()[1], "D:\\Games\\party\\sub\\b.chr");

    // Entries that lead out of the folder are one path however they get there.
    const GroupFileContents up = parse("..\\b.chr\r\nx\\..\\..\\B.CHR\r\nD:\\Games\\b.chr\r\n"
                                       "..\\..\\..\\..\\c.chr\r\n");
    // From "D:\\Games\\party" the first three lines all lead to "D:\\Games\\b.chr", the second by
    // way of a folder x that it leaves again. The four steps up in the last line stop at the
    // drive.
    EXPECT_EQ(up.entries.paths(), (std::vector<std::string>{"D:\\Games\\b.chr", "D:\\c.chr"}));
    EXPECT_TRUE(up.entries.contains("d:\\games\\B.chr"));
    EXPECT_FALSE(up.entries.contains("D:\\Games\\party\\b.chr"));
}

TEST(GroupFileTest, RescalesPlacementSavedAtAnotherResolution) {
    const ScreenResolution screen120{120, 120};
    GroupFileContents group =
        parse("?pixinch 96 96\r\n?size 400 300\r\n?location 8 -16\r\n", "D:", screen120);
    // The factor is 120 / 96 = 1.25, so 400 becomes 500, 300 becomes 375 and 8 becomes 10.
    EXPECT_EQ(group.placement.width, 500);
    EXPECT_EQ(group.placement.height, 375);
    EXPECT_EQ(group.placement.left, 10);
    EXPECT_EQ(group.placement.top, -19);
    // ?pixinch applies to the lines after it. Here the size comes first and keeps its 400, so a
    // writer has to put ?pixinch ahead of ?size and ?location.
    group = parse("?size 400 300\r\n?pixinch 96 96\r\n", "D:", screen120);
    EXPECT_EQ(group.placement.width, 400);
    // A size needs both numbers; one alone leaves hasSize false.
    group = parse("?size 400\r\n", "D:", screen120);
    EXPECT_FALSE(group.placement.hasSize);
}

TEST(GroupFileTest, WritesWhatItReads) {
    GroupFileContents group;
    group.printTemplateName = "Sheet.prt";
    group.gameSystem = "Emberfall";
    group.placement = {true, 400, 300, true, 5, 6};
    group.entries.add("D:\\Games\\party\\a.chr");
    group.entries.add("E:\\else\\b.chr");
    const std::string text = formatGroupFileText(group, "D:\\Games", kScreen96);
    // The empty template still gets its line, while the empty filter name gets none. The entry
    // below "D:\\Games" is shortened and the one on another drive is written in full.
    EXPECT_EQ(text, "?filelist 1\r\n?gamesystem Emberfall\r\n?template \r\n?pixinch 96 96\r\n"
                    "?printtemplate Sheet.prt\r\n?size 400 300\r\n?location 5 6\r\n"
                    "party\\a.chr\r\nE:\\else\\b.chr\r\n");
    // Read back with the folder it was written for; with another one "party\\a.chr" would resolve
    // to a different path.
    const GroupFileContents back = parse(text, "D:\\Games");
    EXPECT_EQ(back.printTemplateName, "Sheet.prt");
    EXPECT_EQ(back.filterName, "");
    EXPECT_EQ(back.entries.paths(), group.entries.paths());
}

TEST(GroupFileTest, UnreadableFileIsOneMessage) {
    MessageRecorder messages;
    GroupFileContents group;
    // The message names the file by the second argument, not by the path that was tried.
    EXPECT_FALSE(readGroupFile("/no/such/dir/x.group", "x.group", kScreen96, group));
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0], "The file x.group cannot be read.");
}

namespace {

// The running number keeps the names distinct, so the count asked for is the count of entries
// read. Every third one leads out of the folder: 3 gives "..\\others\\c0.chr", "sheets\\c1.chr"
// and "sheets\\c2.chr".
std::string groupOfSheets(int entries) {
    std::string text = "?filelist 1\r\n";
    for (int i = 0; i < entries; ++i)
        text += (i % 3 == 0 ? "..\\others\\c" : "sheets\\c") + std::to_string(i) + ".chr\r\n";
    return text;
}

} // namespace

TEST(GroupFileTest, LargeGroupReadsAndWritesInLinearTime) {
    // 7 % 3 is 1, so "sheets\\c7.chr" is already listed; the upper-case double must not raise the
    // count above 50000.
    const GroupFileContents group = parse(groupOfSheets(50000) + "SHEETS\\C7.CHR\r\n", "D:\\g");
    EXPECT_EQ(group.entries.size(), 50000u);
    const double growth = growthFactor(
        [](int entries) {
            // The text is built once and kept in the closure, so running the work again costs a
            // parse and a format but not the building of its input.
            const std::function<void()> work = [text = groupOfSheets(entries)] {
                const GroupFileContents read = parse(text, "D:\\Games\\Groups");
                EXPECT_FALSE(formatGroupFileText(read, "D:\\Games\\Groups", kScreen96).empty());
            };
            // Once untimed: the first pass of a size waits on fresh pages from
            // the system, a cost of the process rather than of the reader.
            work();
            return work;
        },
        20000);
    EXPECT_LE(growth, kLinearGrowthLimit);
}

TEST(GroupFileTest, AGroupListingTooManyFilesIsRefusedWithOneMessage) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "vell-too-many.group").string();
    // Both sides of the limit: kMaxGroupEntries itself still reads, one more is refused. The
    // "?filelist" line is not counted.
    for (const std::size_t entries : {kMaxGroupEntries, kMaxGroupEntries + 1}) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read. The second pass overwrites the first.
        std::ofstream(path, std::ios::binary) << groupOfSheets(static_cast<int>(entries));
        MessageRecorder messages;
        GroupFileContents group;
        const bool read = readGroupFile(path, "many.group", kScreen96, group);
        if (entries == kMaxGroupEntries) {
            EXPECT_TRUE(read);
            EXPECT_EQ(group.entries.size(), kMaxGroupEntries);
            EXPECT_TRUE(messages.texts().empty());
        } else {
            EXPECT_FALSE(read);
            // The limit is spelled out as 100000 here, so a change of kMaxGroupEntries has to be
            // followed by a look at this text.
            EXPECT_EQ(
                messages.texts(),
                std::vector<std::string>{
                    "The file many.group cannot be read: a group holds at most 100000 files."});
        }
    }
    std::remove(path.c_str());
}
