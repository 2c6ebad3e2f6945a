/*
 * Feeds small texts through a ScrambledFile into UpdateInfo and checks how sections, key values
 * and raw entry lines come out.
 */
#include "setup/scrambled_file.h"
#include "setup/update_info.h"

#include <gtest/gtest.h>

namespace {

UpdateInfo parsed(const std::string& text) {
    ScrambledFile file;
    file.write(text.data(), text.size());
    // Writing leaves the position at the end, and parse reads from the current one, so without
    // this it would see no text.
    file.seekToStart();
    UpdateInfo info;
    EXPECT_EQ(info.parse(file), 1);
    return info;
}

// The first of two equal keys wins, and a line splits at its first equals sign, so "Message=a=b"
// gives "a=b". A missing key or section gives the caller's default.
TEST(UpdateInfo, SectionsKeysAndValuesAreTrimmedAndFoundWithoutCase) {
    UpdateInfo info = parsed("[ Update ]\r\n  appname  =  Veltrane  \r\nMessage=a=b\r\n"
                             "AppName=Second\r\n");
    EXPECT_EQ(info.getUpdateInfoValue("Update", "AppName", "-"), "Veltrane");
    EXPECT_EQ(info.getUpdateInfoValue("update", "MESSAGE", "-"), "a=b");
    EXPECT_EQ(info.getUpdateInfoValue("Update", "Title", "-"), "-");
    EXPECT_EQ(info.getUpdateInfoValue("Missing", "AppName", "-"), "-");
}

// A leading space makes "[" or "#" ordinary text, kept with its space. Lines before the first
// section are dropped, and the second [Files] adds its line to the first, as entry 3.
TEST(UpdateInfo, LinesAreClassifiedByTheirFirstCharacter) {
    UpdateInfo info = parsed("before=ignored\n[Files]\n# comment\n\nvell.exe 1 2 3\n"
                             " [NotASection]\n #not a comment\n[Other]\n[Files]\nlast 4 5 6");
    ASSERT_NE(info.findUpdateInfoSection("files"), nullptr);
    EXPECT_EQ(info.findUpdateInfoSection("NotASection"), nullptr);
    ASSERT_EQ(info.entryCount("Files"), 4u);
    EXPECT_EQ(*info.entryLine("Files", 0), "vell.exe 1 2 3");
    EXPECT_EQ(*info.entryLine("Files", 1), " [NotASection]");
    EXPECT_EQ(*info.entryLine("Files", 2), " #not a comment");
    EXPECT_EQ(*info.entryLine("Files", 3), "last 4 5 6");
    EXPECT_EQ(info.entryLine("Files", 4), nullptr);
    EXPECT_EQ(info.entryCount("Other"), 0u);
    EXPECT_EQ(info.entryCount("Nowhere"), 0u);
}

TEST(UpdateInfo, LinesOfAnyLengthAndTheirEnds) {
    std::string longValue(5000, 'v');
    UpdateInfo info = parsed("[Update]\nDirectory=" + longValue + "\r\nTitle=no line feed");
    EXPECT_EQ(info.getUpdateInfoValue("Update", "Directory", ""), longValue);
    EXPECT_EQ(info.getUpdateInfoValue("Update", "Title", ""), "no line feed");
}

TEST(UpdateInfo, EmptyTextHasNoSections) {
    EXPECT_TRUE(parsed("").empty());
    EXPECT_TRUE(parsed("\n\n# only comments\n").empty());
}

} // namespace
