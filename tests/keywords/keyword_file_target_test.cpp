/*
 * Checks the file targets beneath the keyword functions: a standard file, a memory file that can
 * be written, and a read-only view. Each must report the bytes left correctly, since readers
 * depend on it to judge lengths.
 */
#include "keywords/keyword_file.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

TEST(KeywordFileTarget, StandardFileReadsWhatWasWrittenAndKnowsWhatIsLeft) {
    std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    ASSERT_NE(file, nullptr);
    StdioFileTarget target(file.get());
    KeywordFileContext context;
    beginKeywordWrite(context, &target);
    context.binary = true;
    const std::string text(2000, 't');
    ASSERT_EQ(writeString(context, text), kTokenOk);
    ASSERT_EQ(writeString(context, "tail"), kTokenOk);
    // Without the flush the last bytes would still be in the context's buffer.
    ASSERT_EQ(flushWriteBuffer(context), kTokenOk);

    // The same file is now read, so its position must go back to the start first.
    std::rewind(file.get());
    // Two lengths of two bytes each, with 2000 and 4 characters.
    EXPECT_EQ(target.remaining(), 2008);
    beginKeywordRead(context, &target);
    std::string back;
    EXPECT_EQ(readAllocatedString(context, back), 1);
    EXPECT_EQ(back, text);
    EXPECT_EQ(readAllocatedString(context, back), 1);
    EXPECT_EQ(back, "tail");
    EXPECT_EQ(readByte(context), kTokenEndOfFile);
    EXPECT_EQ(target.remaining(), 0);
}

TEST(KeywordFileTarget, MemoryFileReadsFromTheStartAndHandsItsBytesOver) {
    MemoryFileTarget target("abc");
    unsigned char bytes[8];
    EXPECT_EQ(target.read(bytes, 2), 2);
    EXPECT_EQ(target.remaining(), 1);
    EXPECT_EQ(target.read(bytes, 8), 1);
    EXPECT_EQ(target.read(bytes, 8), 0);
    target.rewind();
    EXPECT_EQ(target.remaining(), 3);
    // The write goes to the end, although the rewind put the read position at the start.
    EXPECT_EQ(target.write(reinterpret_cast<const unsigned char*>("de"), 2), 2);
    EXPECT_EQ(target.takeBytes(), "abcde");
    EXPECT_EQ(target.bytes(), "");
    EXPECT_EQ(target.remaining(), 0);
}

TEST(KeywordFileTarget, MemoryViewReadsItsBytesAndRefusesWrites) {
    const std::string bytes = "\"first\" second";
    // Seven characters with the quotes, a blank and six more make 14.
    MemoryViewFileTarget target(bytes);
    EXPECT_EQ(target.remaining(), 14);
    KeywordFileContext context;
    beginKeywordRead(context, &target);
    std::string word;
    EXPECT_EQ(readStringValue(context, word), kTokenOk);
    EXPECT_EQ(word, "first");
    EXPECT_EQ(readStringValue(context, word), kTokenOk);
    EXPECT_EQ(word, "second");
    EXPECT_EQ(readByte(context), kTokenEndOfFile);
    EXPECT_EQ(target.remaining(), 0);
    EXPECT_EQ(target.write(reinterpret_cast<const unsigned char*>("x"), 1), -1);
}
