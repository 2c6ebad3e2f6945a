/*
 * Tests whether a file matches a known one, either by a checksum over its bytes or by a pattern of
 * three words. An entry fills itself from one text line through LineScanner, and check then
 * compares an open stream with the stored values, so parseLine has to succeed first. Results are 1
 * for success and 0 for a malformed line, a mismatch or a read error alike.
 */
#include "setup/identification.h"

#include "setup/payload_format.h"

#include <cctype>
#include <cstring>
#include <istream>

namespace {

constexpr std::size_t kMaxFileName = 255;
constexpr std::size_t kChecksumBlock = 1024;
constexpr std::size_t kSignatureBlock = 4096;
constexpr std::size_t kSignatureCarry = 12;

// Reads values the way "%s %lx %lx ..." scans them: blanks skipped, a word,
// then hexadecimal numbers of at least one digit, each ending at the first
// character that is not a digit; text after the last value is ignored.
class LineScanner {
  public:
    explicit LineScanner(const std::string& line) : line_(line) {}

    bool word(std::string& out) {
        skipBlanks();
        std::size_t start = at_;
        while (at_ < line_.size() && !std::isspace(static_cast<unsigned char>(line_[at_])))
            ++at_;
        out = line_.substr(start, at_ - start);
        return !out.empty() && out.size() <= kMaxFileName;
    }

    bool hex(std::uint32_t& out) {
        skipBlanks();
        // The prefix is skipped only when a digit follows: "0x1F" gives 1F, while a bare "0x"
        // gives 0 and stops at the x.
        if (line_.compare(at_, 2, "0x") == 0 || line_.compare(at_, 2, "0X") == 0) {
            if (at_ + 2 < line_.size() && std::isxdigit(static_cast<unsigned char>(line_[at_ + 2])))
                at_ += 2;
        }
        std::uint64_t value = 0;
        std::size_t start = at_;
        while (at_ < line_.size() && std::isxdigit(static_cast<unsigned char>(line_[at_]))) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line_[at_])));
            value = value * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
            // Tested after each digit, so the 64-bit value cannot wrap; "100000000" fails at its
            // ninth digit, while leading zeros do no harm.
            if (value > 0xFFFFFFFFu)
                return false;
            ++at_;
        }
        out = static_cast<std::uint32_t>(value);
        return at_ > start;
    }

  private:
    void skipBlanks() {
        while (at_ < line_.size() && std::isspace(static_cast<unsigned char>(line_[at_])))
            ++at_;
    }

    // A reference, so the line must outlive the scanner.
    const std::string& line_;
    std::size_t at_ = 0;
};

// Little-endian on every machine: the bytes 78 56 34 12 give 0x12345678.
std::uint32_t wordAt(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

std::uint32_t rotateLeft(std::uint32_t value, int count) {
    // The mask also maps negative counts: -1 becomes 31, which is a right rotation by one. Zero is
    // handled apart because a shift by 32 is undefined.
    unsigned shift = static_cast<unsigned>(count) & 31u;
    if (shift == 0)
        return value;
    return (value << shift) | (value >> (32 - shift));
}

int fileChecksum(std::istream& file, std::uint32_t& checksum) {
    std::uint32_t value = 0;
    int index = 0;
    char block[kChecksumBlock];
    while (file) {
        file.read(block, sizeof block);
        if (file.bad())
            return 0;
        for (std::streamsize i = 0; i < file.gcount(); ++i) {
            // Even positions rotate left and odd ones right, by a position that restarts every 32
            // bytes. For the bytes 01 02 the value becomes 1, then 0x80000000 after the right
            // rotation, then 0x80000002.
            value = rotateLeft(value, index % 2 == 0 ? index : -index) ^
                    static_cast<unsigned char>(block[i]);
            if (++index == 32)
                index = 0;
        }
    }
    checksum = value;
    return 1;
}

int ChecksumEntry::parseLine(const std::string& line) {
    LineScanner scanner(line);
    return scanner.word(fileName_) && scanner.hex(checksum_) ? 1 : 0;
}

int ChecksumEntry::check(std::istream& file) const {
    std::uint32_t value = 0;
    return fileChecksum(file, value) && value == checksum_ ? 1 : 0;
}

std::string ChecksumEntry::installationDirectory(const std::string& foundIn) const {
    return installedDirectory_.empty() ? foundIn : installedDirectory_;
}

int FileSignatureEntry::parseLine(const std::string& line) {
    LineScanner scanner(line);
    return scanner.word(fileName_) && scanner.hex(words_[0]) && scanner.hex(words_[1]) &&
                   scanner.hex(words_[2])
               ? 1
               : 0;
}

int FileSignatureEntry::check(std::istream& file) const {
    unsigned char block[kSignatureBlock];
    // The last words of one block go in front of the next, so that a pattern
    // across the boundary is seen whole; the carry keeps word alignment.
    std::size_t kept = 0;
    while (true) {
        file.read(reinterpret_cast<char*>(block + kept),
                  static_cast<std::streamsize>(sizeof block - kept));
        if (file.bad())
            return 0;
        std::size_t filled = kept + static_cast<std::size_t>(file.gcount());
        // Nothing new was read, and the carried bytes were already tested at the end of the
        // previous round.
        if (filled == kept)
            return 0;
        for (std::size_t at = 0; at + kSignatureCarry <= filled; at += 4) {
            // The middle word is compared through an XOR: the file holds words_[1] combined with
            // the constant, not the listed value itself.
            if (wordAt(block + at) == words_[0] && wordAt(block + at + 8) == words_[2] &&
                (wordAt(block + at + 4) ^ words_[1]) == kSignatureConstant)
                return 1;
        }
        if (filled < sizeof block)
            return 0;
        // From a full block, bytes 4084 to 4095 move to the front and the next read adds 4084
        // more.
        std::memmove(block, block + filled - kSignatureCarry, kSignatureCarry);
        kept = kSignatureCarry;
    }
}
