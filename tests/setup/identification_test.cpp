/*
 * Checks how files are recognised: by a rolling checksum over the whole content, or by three
 * consecutive words found at a 4-byte boundary. The entries are filled by parseLine from one text
 * line each and then asked through check whether a stream matches. Streams are built in memory, so
 * the tests need no files.
 */
#include "setup/identification.h"
#include "setup/payload_format.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Binary mode keeps line-end translation away from the bytes, which would change checksums and
// word positions.
std::stringstream streamOf(const std::string& bytes) {
    return std::stringstream(bytes, std::ios::in | std::ios::binary);
}

// A count of 36 acts like 4, since 36 - 32 = 4, and moves the leading hex digit of 0x12345678 to
// the end. A count of -4 moves the last digit to the front, giving 0x81234567.
TEST(RotateLeft, CountsAreTakenModulo32AndNegativeRotatesRight) {
    struct Case {
        std::uint32_t value;
        int count;
        std::uint32_t expected;
    } cases[] = {{1, 1, 2},
                 {0x80000000u, 1, 1},
                 {1, -1, 0x80000000u},
                 {0x12345678u, 0, 0x12345678u},
                 {0x12345678u, 32, 0x12345678u},
                 {0x12345678u, 36, 0x23456781u},
                 {0x12345678u, -4, 0x81234567u}};
    for (const Case& c : cases)
        EXPECT_EQ(rotateLeft(c.value, c.count), c.expected) << c.value << " by " << c.count;
}

TEST(FileChecksum, SmallFiles) {
    // The running value is rotated by the byte's index, left for even and right for odd, and then
    // XORed with the byte. For 02 10 03: 0x02 becomes 0x01, XOR 0x10 gives 0x11, rotated left by
    // two 0x44, XOR 0x03 gives 0x47.
    struct Case {
        std::string bytes;
        std::uint32_t expected;
    } cases[] = {
        {"", 0},
        {"\x7f", 0x7f},
        // Index 1 is odd: the first byte is rotated right by one.
        {std::string("\x02\x10", 2), 0x01 ^ 0x10},
        // Then left by two.
        {std::string("\x02\x10\x03", 3), ((0x01u ^ 0x10u) << 2) ^ 0x03u},
    };
    for (const Case& c : cases) {
        auto file = streamOf(c.bytes);
        // A value that no case expects shows that fileChecksum sets the result itself, even for an
        // empty file.
        std::uint32_t checksum = 0xDEAD;
        EXPECT_EQ(fileChecksum(file, checksum), 1);
        EXPECT_EQ(checksum, c.expected) << c.bytes.size() << " bytes";
    }
}

TEST(FileChecksum, RotationsOfAFullRoundCancelOut) {
    // Over 32 bytes the rotations add up to -16; across blocks the sum goes on.
    std::string bytes(32, '\0');
    // Zero bytes leave the XOR without effect, so this single bit records the sum of the
    // rotations: 1 turned right by 16 is 0x10000.
    bytes[0] = 1;
    auto file = streamOf(bytes);
    std::uint32_t checksum = 0;
    ASSERT_EQ(fileChecksum(file, checksum), 1);
    EXPECT_EQ(checksum, 0x10000u);
    // 3079 bytes are 96 * 32 + 7. The 96 rounds turn by -1536, a multiple of 32, so only the 3
    // from the last seven indexes is left and the result is 8.
    std::string longer(1024 * 3 + 7, '\0');
    longer[0] = 1;
    auto longFile = streamOf(longer);
    ASSERT_EQ(fileChecksum(longFile, checksum), 1);
    // 96 full rounds, then indexes 0 to 6 once more: 0-1+2-3+4-5+6 = 3.
    EXPECT_EQ(checksum, rotateLeft(1, -16 * 96 + 3));
}

TEST(IdentificationEntry, LinesParseLikeTheirScanFormats) {
    // A checksum line needs a name and one hex number, a signature line a name and three. Text
    // after the last number is ignored, while nine hex digits are refused.
    struct Case {
        const char* line;
        bool checksum;
        bool parses;
    } cases[] = {
        {"vell.exe 1a2B", true, true},       {"  vell.exe\t0x1A trailing words", true, true},
        {"vell.exe", true, false},           {"vell.exe zz", true, false},
        {"vell.exe 123456789", true, false}, {"samples\\README.txt 1 2 3", false, true},
        {"vell.exe 1 2", false, false},      {"", false, false},
    };
    for (const Case& c : cases) {
        ChecksumEntry checksum("");
        FileSignatureEntry signature;
        IdentificationEntry& entry = c.checksum ? static_cast<IdentificationEntry&>(checksum)
                                                : static_cast<IdentificationEntry&>(signature);
        EXPECT_EQ(entry.parseLine(c.line), c.parses ? 1 : 0) << c.line;
    }
    ChecksumEntry entry("");
    ASSERT_EQ(entry.parseLine("vell.exe 0x1A"), 1);
    EXPECT_EQ(entry.fileName(), "vell.exe");
    EXPECT_EQ(entry.checksum(), 0x1Au);
    // A name may have up to 255 characters. One more makes the line fail rather than being cut.
    EXPECT_EQ(entry.parseLine(std::string(256, 'n') + " 1"), 0);
    EXPECT_EQ(entry.parseLine(std::string(255, 'n') + " 1"), 1);
}

TEST(IdentificationEntry, ChecksumMatchesTheWholeFile) {
    ChecksumEntry entry("C:\\Installed");
    ASSERT_EQ(entry.parseLine("a.bin 7f"), 1);
    auto match = streamOf("\x7f");
    auto other = streamOf("\x7e");
    EXPECT_EQ(entry.check(match), 1);
    EXPECT_EQ(entry.check(other), 0);
    // The directory given to the constructor wins over the one where the file was found. Only an
    // empty one falls back to the found directory.
    EXPECT_EQ(entry.installationDirectory("D:\\Found"), "C:\\Installed");
    EXPECT_EQ(ChecksumEntry("").installationDirectory("D:\\Found"), "D:\\Found");
}

// Stores the word with its lowest byte first. The caller must make sure that four bytes exist at
// that position.
void putWord(std::string& bytes, std::size_t at, std::uint32_t word) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(word >> (8 * i));
}

TEST(IdentificationEntry, SignatureIsFoundAtAlignedPositionsAcrossBlocks) {
    FileSignatureEntry entry;
    char line[80];
    // The middle word stands in the line XORed with kSignatureConstant, so the file itself must
    // contain 0xA5A5A5A5 there. The outer two are compared as written.
    std::snprintf(line, sizeof line, "vell.exe 11223344 %x 55667788",
                  static_cast<unsigned>(0xA5A5A5A5u ^ kSignatureConstant));
    ASSERT_EQ(entry.parseLine(line), 1);
    EXPECT_EQ(entry.installationDirectory("D:\\Found"), "D:\\Found");
    // 4096 is the first block boundary, 4096 + 4084 the second.
    for (std::size_t at : {0u, 4084u, 4088u, 4092u, 8172u, 8176u, 10000u, 12276u, 2u, 4090u}) {
        // The size is three times 4096, so the pattern of 12 bytes just fits at 12276, the last
        // possible position. At 4088 and 4092 it straddles the first boundary; 2 and 4090 are not
        // multiples of 4 and must not match.
        std::string bytes(12288, '\0');
        putWord(bytes, at, 0x11223344u);
        putWord(bytes, at + 4, 0xA5A5A5A5u);
        putWord(bytes, at + 8, 0x55667788u);
        auto file = streamOf(bytes);
        bool aligned = at % 4 == 0;
        EXPECT_EQ(entry.check(file), aligned ? 1 : 0) << "at " << at;
    }
    // One byte fewer than the three words need.
    auto shortFile = streamOf(std::string(11, '\0'));
    EXPECT_EQ(entry.check(shortFile), 0);
    auto empty = streamOf("");
    EXPECT_EQ(entry.check(empty), 0);
}

} // namespace
