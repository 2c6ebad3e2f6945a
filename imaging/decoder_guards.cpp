/*
 * Walks a JPEG's markers, or measures a BMP's rows, without decoding a pixel. The JPEG walk goes
 * through the head up to the frame, takes the size from it and then goes through the scans,
 * carrying along the read position, the Huffman slots filled so far and the number of coded bytes.
 * File order matters, because a scan may use only tables defined before it. The BMP check keeps no
 * state: it compares the bytes behind the pixel offset with what the declared size needs.
 */
#include "imaging/decoder_guards.h"

#include "imaging/dib_layout.h"
#include "imaging/picture_head.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

// The last two both stop the walk, but only unsound makes it fail the file there and then.
enum class Verdict { goOn, decoderRefuses, unsound };

// The JPEG walk reads the file the way the decoder does (fill bytes before a
// marker, padding between the segments of the head, zeros past the end), so
// that it meets every table definition and scan the decoder meets. Where the
// decoder gives up on a file, so does the walk, and the file passes: the
// decoder refuses it on its own.
class JpegWalk {
  public:
    explicit JpegWalk(std::span<const unsigned char> file) : file_(file) {}

    bool sound();

  private:
    // Can't be mistaken for a real marker, because marker() reads past every 0xFF before it
    // returns a value.
    static constexpr int kNoMarker = 0xFF;
    static constexpr unsigned kTableCapacity = 256;

    bool atEnd() const { return at_ >= file_.size(); }
    // Past the end this gives zeros and leaves at_ alone, so loops over the file have to test
    // atEnd() or stop on a value that zeros lead to.
    int byte() { return atEnd() ? 0 : file_[at_++]; }
    int word() {
        const int high = byte();
        return high << 8 | byte();
    }
    // Stops at the end of the file. As at_ never passes file_.size(), the subtraction can't wrap;
    // a count of zero or less moves nothing.
    void skip(int count) {
        if (count > 0)
            at_ += std::min(static_cast<std::size_t>(count), file_.size() - at_);
    }
    int marker();
    Verdict segment(int marker);
    Verdict huffmanTables();
    Verdict quantizationTables();
    Verdict scan();
    Verdict scans();
    bool skipEntropyCodedData(int& next);

    std::span<const unsigned char> file_;
    std::size_t at_ = 0;
    bool progressive_ = false;
    // Summed over all scans of the file, as a progressive picture spreads its blocks over several.
    uint64_t codedBytes_ = 0;
    // Flags are set and never cleared, so a table defined before one scan still counts for the
    // later ones.
    std::array<bool, 4> dcFilled_{};
    std::array<bool, 4> acFilled_{};
};

int JpegWalk::marker() {
    int value = byte();
    if (value != 0xFF)
        return kNoMarker;
    while (value == 0xFF)
        value = byte();
    return value;
}

bool isFrame(int marker) {
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
}
bool isRestart(int marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// Code lengths that a length cannot hold make the decoder refuse the table.
bool codeLengthsFit(const std::array<int, 16>& counts) {
    // Counts up the codes as canonical Huffman codes are assigned, doubling at each longer length.
    // Two codes of length 1 give 2, and 2 - 1 is below 1 << 1, so they fit; three give 3, and 3 -
    // 1 is not.
    uint32_t code = 0;
    for (int length = 1; length <= 16; ++length) {
        code += static_cast<uint32_t>(counts[length - 1]);
        if (counts[length - 1] > 0 && code - 1 >= (1u << length))
            return false;
        code <<= 1;
    }
    return true;
}

Verdict JpegWalk::huffmanTables() {
    // The segment length counts its own two bytes. A table takes 17 bytes (selector and 16 counts)
    // plus one for each code: a length of 31 leaves 29, which one table of 12 codes uses up
    // exactly.
    int left = word() - 2;
    while (left > 0) {
        const int selector = byte();
        const int tableClass = selector >> 4;
        const int slot = selector & 15;
        if (tableClass > 1 || slot > 3)
            return Verdict::decoderRefuses;
        std::array<int, 16> counts{};
        unsigned codes = 0;
        for (int& count : counts) {
            count = byte();
            codes += static_cast<unsigned>(count);
        }
        // Tested before the code lengths, so that counts failing both tests are unsound and not
        // merely refused.
        if (codes > kTableCapacity)
            return Verdict::unsound;
        if (!codeLengthsFit(counts))
            return Verdict::decoderRefuses;
        (tableClass == 0 ? dcFilled_ : acFilled_)[static_cast<std::size_t>(slot)] = true;
        skip(static_cast<int>(codes));
        left -= 17 + static_cast<int>(codes);
    }
    // Below zero, the tables ran past the declared length.
    return left == 0 ? Verdict::goOn : Verdict::decoderRefuses;
}

Verdict JpegWalk::quantizationTables() {
    int left = word() - 2;
    while (left > 0) {
        const int selector = byte();
        if (selector >> 4 > 1 || (selector & 15) > 3)
            return Verdict::decoderRefuses;
        // 64 entries of two bytes or of one, by the upper half of the selector.
        const int bytes = selector >> 4 ? 128 : 64;
        skip(bytes);
        left -= bytes + 1;
    }
    return left == 0 ? Verdict::goOn : Verdict::decoderRefuses;
}

Verdict JpegWalk::segment(int marker) {
    if (marker == 0xC4)
        return huffmanTables();
    if (marker == 0xDB)
        return quantizationTables();
    if (marker == 0xDD) {
        if (word() != 4)
            return Verdict::decoderRefuses;
        skip(2);
        return Verdict::goOn;
    }
    if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
        const int length = word();
        if (length < 2)
            return Verdict::decoderRefuses;
        skip(length - 2);
        return Verdict::goOn;
    }
    return Verdict::decoderRefuses;
}

// A scan decodes its DC coefficients with a DC table (in a progressive file
// only the first pass of them does) and its AC coefficients with an AC table.
Verdict JpegWalk::scan() {
    const int length = word();
    const int components = byte();
    // The length covers itself (2), the component count (1), two bytes a component and three
    // closing bytes: 8 for one component, 12 for three.
    if (components < 1 || components > 4 || length != 6 + 2 * components)
        return Verdict::decoderRefuses;
    std::array<int, 4> tables{};
    for (int i = 0; i < components; ++i) {
        byte();
        tables[static_cast<std::size_t>(i)] = byte();
    }
    const int spectralStart = byte();
    byte();
    const int approximationHigh = byte() >> 4;
    // In a progressive file a refining pass over the DC coefficients (start 0, high bits not 0)
    // needs neither kind of table.
    const bool usesDc = !progressive_ || (spectralStart == 0 && approximationHigh == 0);
    const bool usesAc = !progressive_ || spectralStart != 0;
    for (int i = 0; i < components; ++i) {
        const auto dc = static_cast<std::size_t>(tables[static_cast<std::size_t>(i)] >> 4);
        const auto ac = static_cast<std::size_t>(tables[static_cast<std::size_t>(i)] & 15);
        // Both slots are checked even when the scan uses only one of them, which also keeps the
        // indexing of the two arrays in range.
        if (dc > 3 || ac > 3)
            return Verdict::decoderRefuses;
        if ((usesDc && !dcFilled_[dc]) || (usesAc && !acFilled_[ac]))
            return Verdict::unsound;
    }
    return Verdict::goOn;
}

// Entropy-coded data ends at the first marker other than a restart; a 0xFF
// byte of the data itself is followed by a zero.
bool JpegWalk::skipEntropyCodedData(int& next) {
    const std::size_t start = at_;
    while (!atEnd()) {
        if (byte() != 0xFF)
            continue;
        int value = byte();
        while (value == 0xFF)
            value = byte();
        if (value != 0 && !isRestart(value)) {
            next = value;
            // Stuffed zeros, restart markers and the closing marker are counted too, so the sum
            // errs on the high side and never fails a file for them.
            codedBytes_ += at_ - start;
            return true;
        }
    }
    codedBytes_ += at_ - start;
    return false;
}

// Tables may be redefined between scans, so other segments go through segment() here as in the
// head. Unlike there, stray bytes between segments end the walk: kNoMarker is refused by
// segment(). That also ends the loop at the end of the file.
Verdict JpegWalk::scans() {
    int next = marker();
    while (next != 0xD9) {
        if (next == 0xDA) {
            if (const Verdict verdict = scan(); verdict != Verdict::goOn)
                return verdict;
            if (!skipEntropyCodedData(next))
                return Verdict::goOn;
            // The marker that ended the coded data is already in next; reading another would skip
            // a segment.
            continue;
        }
        if (next == 0xDC) {
            // The length and the line count, two bytes each.
            skip(4);
        } else if (const Verdict verdict = segment(next); verdict != Verdict::goOn) {
            return verdict;
        }
        next = marker();
    }
    return Verdict::goOn;
}

bool JpegWalk::sound() {
    if (marker() != 0xD8)
        return true;
    int next = marker();
    while (!isFrame(next)) {
        if (const Verdict verdict = segment(next); verdict != Verdict::goOn)
            return verdict != Verdict::unsound;
        next = marker();
        // Steps over padding one byte at a time; the test for the end is needed because marker()
        // goes on returning kNoMarker there.
        while (next == kNoMarker) {
            if (atEnd())
                return true;
            next = marker();
        }
    }
    progressive_ = next == 0xC2;
    const std::size_t frameStart = at_;
    const int frameLength = word();
    byte();
    const uint64_t height = static_cast<uint64_t>(word());
    const uint64_t width = static_cast<uint64_t>(word());
    // The declared length counts from its own first byte, so the walk goes back there before
    // skipping the frame.
    at_ = frameStart;
    skip(frameLength);
    // Every block of every component takes at least one bit, and a block of
    // the most subsampled component covers at most 32 by 32 pixels.
    const uint64_t fewestBlocks = (width + 31) / 32 * ((height + 31) / 32);
    // A picture of 33 by 32 has 2 such blocks and needs one byte; one of 65535 by 65535 has 2048 *
    // 2048 and needs 524288 bytes.
    return scans() != Verdict::unsound && codedBytes_ * 8 >= fewestBlocks;
}

} // namespace

bool jpegSound(std::span<const unsigned char> file) {
    return JpegWalk(file).sound();
}

bool bmpHoldsItsPixels(std::span<const unsigned char> file) {
    constexpr std::size_t kCoreHeaderSize = 12;
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M')
        return true;
    const std::optional<DeclaredSize> size = readDeclaredSize(file);
    const bool core = size && readLittleEndian32(file.data() + 14) == kCoreHeaderSize;
    // The bit count ends at byte 26 with the 12-byte header and at byte 30 with the longer ones.
    if (!size || file.size() < (core ? 26u : 30u))
        return false;
    const uint64_t bitsPerPixel = readLittleEndian16(file.data() + (core ? 24 : 28));
    const uint64_t rowBits = uint64_t{size->width} * bitsPerPixel;
    if (rowBits == 0 || size->height == 0)
        return true;
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, so 12 bytes, of which the
    // last row needs only 9.
    const uint64_t rowBytes = (rowBits + 31) / 32 * 4;
    const uint64_t lastRowBytes = (rowBits + 7) / 8;
    const uint32_t pixelsAt = readLittleEndian32(file.data() + 10);
    if (pixelsAt > file.size() || lastRowBytes > file.size() - pixelsAt)
        return false;
    // Dividing keeps height times row size from overflowing. With those rows and a height of 2, 21
    // bytes give (21 - 9) / 12 = 1 and pass, while 20 give 0 and fail. The tests above keep the
    // height above zero and the subtraction from wrapping.
    return size->height - 1 <= (file.size() - pixelsAt - lastRowBytes) / rowBytes;
}
