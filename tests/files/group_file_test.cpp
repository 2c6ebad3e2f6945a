#include "files/group_file.h"

#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const ScreenResolution kScreen96{96, 96};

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
    EXPECT_FALSE(group.placement.hasSize);
    ASSERT_EQ(group.entries.paths().size(), 2u);
    EXPECT_EQ(group.entries.paths()[0], "D:\\Games\\party\\a.chr");
    EXPECT_EQ(group.entries.paths()[1], "D:\\Games\\party\\sub\\b.chr");
}

TEST(GroupFileTest, RescalesPlacementSavedAtAnotherResolution) {
    const ScreenResolution screen120{120, 120};
    GroupFileContents group =
        parse("?pixinch 96 96\r\n?size 400 300\r\n?location 8 -16\r\n", "D:", screen120);
    EXPECT_EQ(group.placement.width, 500);
    EXPECT_EQ(group.placement.height, 375);
    EXPECT_EQ(group.placement.left, 10);
    EXPECT_EQ(group.placement.top, -19);
    group = parse("?size 400 300\r\n?pixinch 96 96\r\n", "D:", screen120);
    EXPECT_EQ(group.placement.width, 400);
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
    EXPECT_EQ(text, "?filelist 1\r\n?gamesystem Emberfall\r\n?template \r\n?pixinch 96 96\r\n"
                    "?printtemplate Sheet.prt\r\n?size 400 300\r\n?location 5 6\r\n"
                    "party\\a.chr\r\nE:\\else\\b.chr\r\n");
    const GroupFileContents back = parse(text, "D:\\Games");
    EXPECT_EQ(back.printTemplateName, "Sheet.prt");
    EXPECT_EQ(back.filterName, "");
    EXPECT_EQ(back.entries.paths(), group.entries.paths());
}

TEST(GroupFileTest, UnreadableFileIsOneMessage) {
    MessageRecorder messages;
    GroupFileContents group;
    EXPECT_FALSE(readGroupFile("/no/such/dir/x.group", "x.group", kScreen96, group));
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0], "The file x.group cannot be read.");
}

TEST(GroupFileTest, LargeGroupReadsInLinearTime) {
    std::string text = "?filelist 1\r\n";
    for (int i = 0; i < 50000; ++i)
        text += "sheets\\c" + std::to_string(i) + ".chr\r\n";
    text += "SHEETS\\C7.CHR\r\n";
    const GroupFileContents group = parse(text, "D:\\g");
    EXPECT_EQ(group.entries.paths().size(), 50000u);
}
