/*
 * Checks the reading of print lists: small list files are written to the temporary directory, read
 * into one PrintList and then looked up. File names and descriptions run in parallel, so one index
 * serves both, and an entry without a file keeps an empty name to hold its place. Reading appends,
 * so several files can build up one list.
 */
#include "printing/print_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using testing::ElementsAre;

namespace {

std::string writeList(const std::string& name, const std::string& text) {
    std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(PrintListTest, ListsFilesAndInformationOfEveryListInTurn) {
    PrintList list;
    ASSERT_TRUE(readPrintList(writeList("vell-first.plst", "# the rules\n"
                                                           "ignored: before any section\n"
                                                           "[info]\n"
                                                           "Edition: Second\\nrevised\n"
                                                           "One \\\\ backslash\n"
                                                           "[FILES]\n"
                                                           "rules.pdf : Rules of Emberfall\n"
                                                           "Character sheet without a file\n"
                                                           "[Other]\n"
                                                           "skipped.txt: Not listed\n"),
                              list));
    // Read into the same list on purpose: map.bmp must come third, after the entries of the first
    // file, and Maps must follow the first file's information.
    ASSERT_TRUE(readPrintList(
        writeList("vell-second.plst", "[Files]\nmap.bmp:Map of the Vale\n[Info]\nMaps\n"), list));
    EXPECT_THAT(list.fileNames, ElementsAre("rules.pdf", "", "map.bmp"));
    EXPECT_THAT(
        list.descriptions,
        ElementsAre("Rules of Emberfall", "Character sheet without a file", "Map of the Vale"));
    // Only the first colon could split a line, and information lines aren't split at all, so
    // "Edition: Second" stays whole. The written \n becomes a line break and the doubled backslash
    // a single one.
    EXPECT_EQ("Edition: Second\r\nrevised\r\nOne \\ backslash\r\nMaps\r\n", list.info);

    // A lookup takes either the file name or the description, without regard to case.
    EXPECT_EQ(2, findPrintListEntry(list, "MAP.BMP"));
    EXPECT_EQ(0, findPrintListEntry(list, "rules of emberfall"));
    EXPECT_EQ(-1, findPrintListEntry(list, "missing.pdf"));
}

TEST(PrintListTest, AListThatCannotBeOpenedAddsNothing) {
    PrintList list;
    EXPECT_FALSE(readPrintList("/nonexistent/vell.plst", list));
    EXPECT_TRUE(list.fileNames.empty());
}

} // namespace
