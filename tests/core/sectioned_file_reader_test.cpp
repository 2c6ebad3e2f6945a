/*
 * Writes chosen bytes to a temporary file and checks how SectionedFileReader gives them back,
 * either as section, key and value or as whole lines. The cases cover headings, comments, the
 * kinds of line end, refills of the buffer and reuse of one reader. A reader has to be opened
 * before it yields anything, and closed before it takes another file.
 */
#include "core/sectioned_file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SectionedFileReaderTest : public testing::Test {
  protected:
    void SetUp() override {
        path_ = (fs::temp_directory_path() /
                 ("vell_sectioned_" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name())))
                    .string();
    }
    void TearDown() override { fs::remove(path_); }

    // Binary mode keeps CR and LF exactly as given, which the line end cases depend on.
    void write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
    // Every entry of the file as "section|key|value".
    std::vector<std::string> entriesOf(const std::string& bytes) const {
        // Headings add no entry of their own; they show up as the section of the entries after
        // them. A line without a separator comes back with an empty key.
        write(bytes);
        SectionedFileReader reader('=');
        EXPECT_TRUE(reader.open(path_));
        std::vector<std::string> entries;
        std::string section, key, value;
        while (reader.readEntry(section, key, value))
            entries.push_back(section + "|" + key + "|" + value);
        return entries;
    }

    std::string path_;
};

using Entries = std::vector<std::string>;

TEST_F(SectionedFileReaderTest, SplitsEntriesUnderTheirHeadings) {
    // Only the first separator splits, so "k = a=b" gives the key "k" and the value "a=b". A
    // heading without its closing bracket still counts.
    const struct {
        const char* file;
        Entries entries;
    } cases[] = {
        {"[files]\nname = a.bmp # comment\n", {"files|name|a.bmp"}},
        {"before=1\n[Info]\nafter=2\n", {"|before|1", "Info|after|2"}},
        {"[abc\nx=1\n", {"abc|x|1"}},
        {"[files] # the pictures\n[ignore]\nx=1\n", {"ignore|x|1"}},
        {"[Files]\n# a comment\n\n   \n  lone value  \nk = a=b\n",
         {"Files||lone value", "Files|k|a=b"}},
        {"a=1\rb=2\rc=3", {"|a|1", "|b|2", "|c|3"}},
        {"a=1\r\nb=2\n\rc=3\r", {"|a|1", "|b|2", "|c|3"}},
        {"last=no line end", {"|last|no line end"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entriesOf(c.file), c.entries) << c.file;
}

TEST_F(SectionedFileReaderTest, LinesKeepTheBlanksBeforeAComment) {
    // Blanks at the start of the line go, while the two inside and the one before the comment
    // stay.
    write("  [synonyms]  \n\t big  cat # felis\n");
    SectionedFileReader reader(':');
    ASSERT_TRUE(reader.open(path_));
    std::string section, line;
    ASSERT_TRUE(reader.readLine(section, line));
    EXPECT_EQ(section, "synonyms");
    EXPECT_EQ(line, "big  cat ");
    EXPECT_FALSE(reader.readLine(section, line));
    EXPECT_FALSE(reader.readLine(section, line)) << "the end stays the end";
}

TEST_F(SectionedFileReaderTest, LongLinesAndLineEndsAcrossTheBuffer) {
    // The reader refills its buffer every 512 bytes: line ends that straddle
    // a refill and lines longer than the buffer come out whole.
    const std::string longValue(5000, 'v');
    std::string file = "k=" + std::string(509, 'a') + "\r\n"; // CR at 511, LF at 512
    // This line starts at 513, and 513 + 2 + 508 puts its CR at 1023, the last byte before a
    // refill, with no LF after it.
    file += "j=" + std::string(508, 'b') + "\r";              // CR at 1023, "l" at 1024
    file += "long=" + longValue + "\n";
    EXPECT_EQ(entriesOf(file), (Entries{"|k|" + std::string(509, 'a'),
                                        "|j|" + std::string(508, 'b'), "|long|" + longValue}));
}

TEST_F(SectionedFileReaderTest, OpenRefusesASecondFileAndMissingOnes) {
    SectionedFileReader reader('=');
    std::string section, line;
    EXPECT_FALSE(reader.readLine(section, line)) << "no file open";
    EXPECT_FALSE(reader.open(path_ + ".missing"));
    write("[s]\na=1\n");
    ASSERT_TRUE(reader.open(path_));
    // The refused call must not disturb the open file, whose first line is read next.
    EXPECT_FALSE(reader.open(path_));
    ASSERT_TRUE(reader.readLine(section, line));
    reader.close();
    EXPECT_FALSE(reader.readLine(section, line));

    // The first file ended inside section "s", which must not carry over.
    write("b=2\n");
    ASSERT_TRUE(reader.open(path_));
    ASSERT_TRUE(reader.readLine(section, line));
    EXPECT_EQ(section + "|" + line, "|b=2") << "a new file starts outside any section";
}

} // namespace
