/*
 * Pins down the binary form of keyword files byte by byte and checks that the reader takes it
 * apart again. The writer fills a string, which is then handed to a reader whose buffer may end in
 * the middle of a token. Strings, numbers and raw blocks carry no type mark, so reads must come in
 * the order of the writes and with the same sizes. Length limits, short word buffers and files cut
 * off within a token are covered as well.
 */
#include "keywords/keyword_table.h"
#include "tests/keywords/keyword_test_files.h"
#include "tests/support/message_recorder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string result;
    for (int v : values)
        result += static_cast<char>(v);
    return result;
}

} // namespace

TEST(KeywordBinaryForm, TokensAreLittleEndianWithExplicitSizes) {
    KeywordWriter writer(true);
    auto& context = writer.context;
    writeInt32(context, static_cast<std::int32_t>(kKeywordFileMagic));
    writeKeyword(context, kKeywordEnd);
    writeString(context, "ab");
    // The last argument selects a four-byte length in place of the two-byte one.
    writeString(context, "ab", true);
    writeInt16(context, -2);
    writeInt32(context, 0x01020304);
    writeReal(context, 1.0);
    writeLineEnd(context);
    writeRawBytes(context, "xy", 2);
    // In order: four bytes of magic, keyword 3 with its high bit set (03 80), "ab" after a
    // two-byte length, "ab" after a four-byte length, -2 as FE FF, the 32-bit number from its low
    // byte up, and 1.0 in eight bytes. The line end adds nothing, and the raw block has no length
    // of its own, so its reader must know the size.
    EXPECT_EQ(writer.finish(), bytes({0x37, 0x57, 0x03, 0x05, 0x03, 0x80, 2,    0,    'a', 'b', 2,
                                      0,    0,    0,    'a',  'b',  0xFE, 0xFF, 4,    3,   2,   1,
                                      0,    0,    0,    0,    0,    0,    0xF0, 0x3F, 'x', 'y'}));
}

TEST(KeywordBinaryForm, ProbeFindsTheMagicAndSetsTheDefaults) {
    KeywordReader reader(bytes({0x37, 0x57, 0x03, 0x05, 0x03, 0x80}), false);
    // Set to 8 beforehand, so that the 4 found after the probe must come from the probe itself.
    reader.context.realSize = 8;
    ASSERT_EQ(probeBinaryMagic(reader.context), kTokenOk);
    EXPECT_TRUE(reader.context.binary);
    EXPECT_EQ(reader.context.realSize, 4);
    EXPECT_EQ(reader.context.intSize, 2);
    char word[8];
    // The probe has used up the four bytes of magic, so the next token is the keyword behind it.
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), kKeywordEnd);
}

TEST(KeywordBinaryForm, StringWhereAKeywordIsExpectedGivesItsText) {
    KeywordWriter writer(true);
    writeString(writer.context, "items");
    writeString(writer.context, "verylongword");
    writeKeyword(writer.context, 85);
    writeKeyword(writer.context, kKeywordEnd);
    KeywordReader reader(writer.finish(), true);
    char word[8];
    // Zero means that a string was found and its text is in the word buffer.
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), 0);
    EXPECT_STREQ(word, "items");
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), 0);
    // Seven characters and the terminator fill the buffer. The rest of the word is still passed
    // over, otherwise the next read would start within it.
    EXPECT_STREQ(word, "verylon");
    // A retired id goes to the section reader, which reports it.
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), 85);
    EXPECT_EQ(readKeyword(reader.context, word, sizeof word), kKeywordEnd);
}

TEST(KeywordBinaryForm, StringLengthLimit) {
    MessageRecorder messages;
    KeywordWriter writer(true);
    // A length of 32767 fits in 15 bits. One more would need the high bit, which marks a keyword.
    EXPECT_EQ(writeString(writer.context, std::string(32767, 's')), kTokenOk);
    EXPECT_TRUE(messages.texts().empty());
    EXPECT_EQ(writeString(writer.context, std::string(32768, 's')), kTokenTooLong);
    EXPECT_EQ(writeLongText(writer.context, std::string(32768, 's')), kTokenTooLong);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"String too long to write out",
                                                          "String too long to write out"}));
    // The 32-bit form takes the longer text. It is read back straight after the first string
    // below, which shows that the two refused writes left no bytes behind.
    EXPECT_EQ(writeLongText32(writer.context, std::string(70000, 'l')), kTokenOk);
    KeywordReader reader(writer.finish(), true);
    std::string text;
    EXPECT_EQ(readAllocatedString(reader.context, text), 1);
    EXPECT_EQ(text.size(), 32767u);
    EXPECT_EQ(readLongText32(reader.context), std::string(70000, 'l'));
}

TEST(KeywordBinaryForm, WordLongerThanItsBufferKeepsSizeMinusOne) {
    KeywordWriter writer(true);
    writeString(writer.context, "abcdefgh");
    writeString(writer.context, "next");
    KeywordReader reader(writer.finish(), true);
    char word[4];
    EXPECT_EQ(readStringToken(reader.context, word, sizeof word), kTokenOk);
    // The buffer of four keeps three characters, and the dropped "defgh" must not turn up as the
    // next token.
    EXPECT_STREQ(word, "abc");
    EXPECT_EQ(readStringToken(reader.context, word, sizeof word), kTokenOk);
    EXPECT_STREQ(word, "nex");
    EXPECT_EQ(readStringToken(reader.context, word, sizeof word), kTokenEndOfFile);
}

TEST(KeywordBinaryForm, RealsOfFourOrEightBytes) {
    // Both halves are 2.5, first as a 4-byte and then as an 8-byte real. The size is changed
    // between the reads because nothing in the bytes tells them apart.
    KeywordReader reader(bytes({0, 0, 0x20, 0x40, 0, 0, 0, 0, 0, 0, 0x04, 0x40}), true);
    double value = 0;
    reader.context.realSize = 4;
    EXPECT_EQ(readReal(reader.context, value), kTokenOk);
    EXPECT_EQ(value, 2.5);
    reader.context.realSize = 8;
    EXPECT_EQ(readReal(reader.context, value), kTokenOk);
    EXPECT_EQ(value, 2.5);
}

TEST(KeywordBinaryForm, TokensAndRawBlocksAcrossBufferBoundaries) {
    // Since 7 is odd, the pattern runs through all 256 byte values before it repeats, so quotes,
    // line breaks and zeros occur in the block, which matters most in the text form.
    std::string picture(5000, '\0');
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>(i * 7);
    for (bool binary : {true, false}) {
        KeywordWriter writer(binary);
        for (int i = 0; i < 300; ++i)
            writeInt16(writer.context, static_cast<std::int16_t>(i));
        writeRawBytes(writer.context, picture.data(), picture.size());
        // A string behind the block shows that the reader stops exactly at the block's end.
        writeString(writer.context, "after");
        KeywordReader reader(writer.finish(), binary);
        for (int i = 0; i < 300; ++i) {
            std::int16_t value = -1;
            ASSERT_EQ(readInt16(reader.context, value), kTokenOk);
            ASSERT_EQ(value, i);
        }
        std::string back(picture.size(), 'x');
        EXPECT_EQ(readRawBytes(reader.context, back.data(), back.size()), kTokenOk);
        EXPECT_EQ(back, picture);
        char word[8];
        EXPECT_EQ(readStringToken(reader.context, word, sizeof word), kTokenOk);
        EXPECT_STREQ(word, "after");
    }
}

TEST(KeywordBinaryForm, SkippingIsReportedInABinaryFile) {
    MessageRecorder messages;
    KeywordReader reader("  x", true);
    // The blanks are still skipped and the next character returned. The message is a warning and
    // does not stop the read.
    EXPECT_EQ(skipToTokenStart(reader.context), 'x');
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Skipping in binary file!"});
}

namespace {

// Counts how often the reader goes to the file.
class CountingTarget final : public KeywordFileTarget {
  public:
    explicit CountingTarget(std::string bytes) : bytes_(std::move(bytes)) {}
    std::int64_t read(unsigned char* data, std::size_t size) override {
        ++reads;
        return bytes_.read(data, size);
    }
    std::int64_t write(const unsigned char*, std::size_t) override { return -1; }
    std::int64_t remaining() override { return bytes_.remaining(); }
    int reads = 0;

  private:
    MemoryFileTarget bytes_;
};

} // namespace

// Numbers and short strings straddle every place of the buffer's end, and
// the file is read a buffer at a time, not once per token.
TEST(KeywordBinaryForm, SmallTokensComeFromTheBufferAcrossItsEnds) {
    KeywordWriter writer(true);
    // A round takes 8 bytes plus a string of 0 to 40 characters, so 41 rounds take 1148 bytes. The
    // changing lengths shift the tokens against the buffer's end.
    for (int i = 0; i < 3000; ++i) {
        writeInt16(writer.context, static_cast<std::int16_t>(i));
        writeString(writer.context, std::string(static_cast<std::size_t>(i % 41), 'a' + i % 26));
        writeInt32(writer.context, i * 1000);
    }
    const std::string written = writer.finish();
    CountingTarget target(written);
    KeywordFileContext context;
    beginKeywordRead(context, &target);
    context.binary = true;
    // Must be set before the first token is read, because the limit on reads below is worked out
    // from this size.
    context.readSize = kTestReadSize;
    for (int i = 0; i < 3000; ++i) {
        std::int16_t small = -1;
        std::string text;
        std::int32_t large = -1;
        ASSERT_EQ(readInt16(context, small), kTokenOk);
        ASSERT_EQ(readStringValue(context, text), kTokenOk);
        ASSERT_EQ(readInt32(context, large), kTokenOk);
        ASSERT_EQ(small, i);
        ASSERT_EQ(text, std::string(static_cast<std::size_t>(i % 41), 'a' + i % 26));
        ASSERT_EQ(large, i * 1000);
    }
    std::int16_t past = 0;
    EXPECT_EQ(readInt16(context, past), kTokenEndOfFile);
    // The division drops a partly filled last buffer. The three extra reads leave room for that
    // one and for reads that meet the end.
    EXPECT_LE(target.reads, static_cast<int>(written.size() / kTestReadSize) + 3);
}

TEST(KeywordBinaryForm, TokenCutOffByTheEndOfTheFileIsTheEnd) {
    KeywordWriter writer(true);
    writeString(writer.context, std::string(600, 's'));
    writeString(writer.context, "tail");
    writeInt32(writer.context, 7);
    const std::string written = writer.finish();
    // The first string ends at byte 602, the second at 608 and the number at 612. The cuts thus
    // fall in a length, in the first text, exactly between two strings, after the "t" of "tail"
    // and halfway through the number.
    for (std::size_t cut : {std::size_t{1}, std::size_t{300}, std::size_t{602}, std::size_t{605},
                            written.size() - 2}) {
        KeywordReader reader(written.substr(0, cut), true);
        std::string text;
        std::int32_t number = 0;
        int status = readStringValue(reader.context, text);
        // Each read is tried only if the one before succeeded, so the status checked is that of
        // the first token the cut reaches.
        if (status == kTokenOk)
            status = readStringValue(reader.context, text);
        if (status == kTokenOk)
            status = readInt32(reader.context, number);
        EXPECT_EQ(status, kTokenEndOfFile) << cut;
    }
}
