/*
 * Feeds damaged, cut-off or misplaced input to the keyword reader, and failing targets to the
 * writer, and checks the status that comes back. Small file targets stand in for a disk that fails
 * and for a file of unknown size. Since a read uses up its token, tests that try several functions
 * on the same bytes make a new reader for each. Where a message is expected, a recorder must exist
 * before the read that causes it.
 */
#include "keywords/keyword_table.h"
#include "tests/keywords/keyword_test_files.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Taking ints lets callers write 0xFF without a cast, and appending one character at a time keeps
// zero bytes, which a C string would end at.
std::string bytes(std::initializer_list<int> values) {
    std::string result;
    for (int v : values)
        result += static_cast<char>(v);
    return result;
}

// A file that fails every write, or takes only part of it.
class FailingTarget : public KeywordFileTarget {
  public:
    // The result is given back whatever size was asked for: -1 acts as an error, and 3 as a write
    // that stopped after three bytes.
    explicit FailingTarget(std::int64_t result) : result_(result) {}
    std::int64_t read(unsigned char*, std::size_t) override { return -1; }
    std::int64_t write(const unsigned char*, std::size_t) override { return result_; }
    std::int64_t remaining() override { return -1; }

  private:
    std::int64_t result_;
};

// A file that cannot tell its size, like a pipe.
class UnsizedTarget : public KeywordFileTarget {
  public:
    explicit UnsizedTarget(std::string bytes) : memory_(std::move(bytes)) {}
    std::int64_t read(unsigned char* data, std::size_t size) override {
        return memory_.read(data, size);
    }
    std::int64_t write(const unsigned char*, std::size_t) override { return -1; }
    // Reading still works through the memory file, but -1 leaves the reader unable to check a
    // length against the bytes that are left.
    std::int64_t remaining() override { return -1; }

  private:
    MemoryFileTarget memory_;
};

} // namespace

TEST(KeywordBadInput, TruncatedBinaryTokensEndTheFile) {
    struct Case {
        const char* name;
        std::string file;
    };
    // A binary string starts with a two-byte length, low byte first. FF 7F announces 32767 bytes
    // where two follow, and 1, 2 announces 513 where one follows.
    const Case cases[] = {
        {"half a length", bytes({5})},
        {"string past the end", bytes({0xFF, 0x7F, 'a', 'b'})},
        {"half an integer", bytes({1, 2, 3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeywordReader reader(c.file, true);
        char word[8];
        // Old content shows that a failed read empties the text.
        std::string text = "old";
        EXPECT_EQ(readStringToken(reader.context, word, sizeof word), kTokenEndOfFile);
        EXPECT_STREQ(word, "");
        KeywordReader again(c.file, true);
        EXPECT_EQ(readAllocatedString(again.context, text), 0);
        EXPECT_EQ(text, "");
        KeywordReader third(c.file, true);
        std::int32_t value = 0;
        // The case with FF 7F has exactly four bytes and would be a complete integer, so it is
        // left out.
        if (c.file.size() < 4) {
            EXPECT_EQ(readInt32(third.context, value), kTokenEndOfFile);
        }
    }
}

TEST(KeywordBadInput, LengthsPastTheEndAllocateNothing) {
    // The huge length must be refused both when the file can tell how much is left and when it
    // cannot.
    for (bool sized : {true, false}) {
        const std::string file = bytes({0xFF, 0xFF, 0xFF, 0xFF, 'x'});
        MemoryFileTarget memory(file);
        UnsizedTarget unsized(file);
        KeywordFileContext context;
        beginKeywordRead(context, sized ? static_cast<KeywordFileTarget*>(&memory) : &unsized);
        context.binary = true;
        EXPECT_EQ(readLongText32(context), std::nullopt);
    }
    KeywordReader reader(bytes({4, 0, 0, 0, 'a', 'b'}), false);
    char block[4];
    std::int32_t length = 0;
    EXPECT_EQ(readInt32(reader.context, length), kTokenOk);
    EXPECT_EQ(readRawBytes(reader.context, block, 1000), kTokenEndOfFile);
}

TEST(KeywordBadInput, KeywordWhereAStringBelongsIsNoString) {
    // Two keywords are used up by the two failed string reads, which leaves the third for the
    // keyword read.
    KeywordWriter writer(true);
    writeKeyword(writer.context, kKeywordEnd);
    writeKeyword(writer.context, kKeywordEnd);
    writeKeyword(writer.context, 0x7FFF);
    const std::string file = writer.finish();
    KeywordReader reader(file, true);
    char word[8];
    std::string text;
    EXPECT_EQ(readStringToken(reader.context, word, sizeof word), kTokenReadFailed);
    EXPECT_EQ(readLongText(reader.context), std::nullopt);
    // Ids past the table reach the section reader, which reports them.
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), 0x7FFF);
    KeywordWriter out(true);
    // An id shares its two bytes with the high bit that marks a keyword, so 0x7FFF is the largest
    // that fits.
    EXPECT_EQ(writeKeyword(out.context, 0x8000), kTokenNoEntry);
    EXPECT_EQ(writeKeyword(out.context, -1), kTokenNoEntry);
}

TEST(KeywordBadInput, UnterminatedQuotedStringIsReportedWithItsLine) {
    for (const char* file : {"cat\r\n\"open\r\nend\r\n", "cat\n\"open"}) {
        MessageRecorder messages;
        KeywordReader reader(file, false);
        char word[16];
        EXPECT_EQ(readKeyword(reader.context, word, sizeof word), kKeywordCat);
        EXPECT_EQ(readKeyword(reader.context, word, sizeof word), kTokenReadFailed);
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{"Unterminated string on line 2 of test.chr"});
    }
}

TEST(KeywordBadInput, RealOfTheWrongSize) {
    // These four bytes are a whole 4-byte real, but a size of 8 asks for four more. The value must
    // then stay at 7.
    KeywordReader reader(bytes({0, 0, 0x20, 0x40}), true);
    reader.context.realSize = 8;
    double value = 7;
    EXPECT_EQ(readReal(reader.context, value), kTokenEndOfFile);
    EXPECT_EQ(value, 7);
}

TEST(KeywordBadInput, WrongMagicIsReadAsTextWithoutHarm) {
    MessageRecorder messages;
    // The fourth byte is 6 where the magic has 5, so the probe leaves the file in text mode. The
    // quote near the end opens a string that is never closed, which accounts for the one message.
    KeywordReader reader(bytes({0x37, 0x57, 0x03, 0x06, 0x03, 0x80, 0, 0, '"', 0xFF}), false);
    ASSERT_EQ(probeBinaryMagic(reader.context), kTokenOk);
    EXPECT_FALSE(reader.context.binary);
    char word[16];
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), kTokenNotKeyword);
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), kTokenReadFailed);
    EXPECT_EQ(messages.texts().size(), 1u);
}

TEST(KeywordBadInput, RawBlockWithoutItsClosingQuote) {
    // After the three bytes asked for comes "d" where the closing quote has to be.
    KeywordReader reader("\"abcd", false);
    char block[3];
    EXPECT_EQ(readRawBytes(reader.context, block, 3), kTokenReadFailed);
}

TEST(KeywordBadInput, NoFileAndFailingWrites) {
    KeywordFileContext context;
    beginKeywordRead(context, nullptr);
    EXPECT_EQ(readByte(context), kTokenReadFailed);
    EXPECT_EQ(probeBinaryMagic(context), kTokenReadFailed);
    beginKeywordWrite(context, nullptr);
    // A single byte only goes into the buffer, so the absent file is noticed at the flush and not
    // here.
    EXPECT_EQ(writeByte(context, 'a'), kTokenOk);
    EXPECT_EQ(flushWriteBuffer(context), kTokenReadFailed);

    for (std::int64_t result : {std::int64_t{-1}, std::int64_t{3}}) {
        FailingTarget target(result);
        KeywordFileContext out;
        beginKeywordWrite(out, &target);
        // With 88 bytes more than the buffer holds, the string cannot be written without going to
        // the target, so the failure shows up within the call.
        std::string long_(kKeywordBufferSize + 88, 'z');
        const int expected = result < 0 ? kTokenWriteError : kTokenShortWrite;
        EXPECT_EQ(writeString(out, long_), expected);
        EXPECT_EQ(writeRawBytes(out, long_.data(), 10), expected);
    }
}
