/*
 * Turns a decoded image into a GIF in two steps: indexImage gives each pixel a palette index, and
 * encodeGif writes the headers, the colour table and the LZW-compressed indices. Up to 256 colours
 * are kept exactly; with more, the whole image falls back to a fixed palette. While compressing,
 * LzwTable remembers the strings seen since the last clear code and CodeWriter packs the codes
 * into bytes. Code numbers and widths must change in step with what a reader works out for itself,
 * as the file records neither.
 */
#include "imaging/gif_encoder.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;

// Leaves out alpha, so pixels that differ only in it share a palette entry.
uint32_t pixelColour(const unsigned char* bgra) {
    return static_cast<uint32_t>(bgra[2]) << 16 | static_cast<uint32_t>(bgra[1]) << 8 | bgra[0];
}

// Scales a colour component to levels steps and back, rounding.
int toLevel(int component, int levels) {
    // Of 8 levels, 128 gives (128 * 7 + 127) / 255 = 4, which fromLevel turns into 4 * 255 / 7 =
    // 145. The ends 0 and 255 come back unchanged.
    return (component * (levels - 1) + 127) / 255;
}
int fromLevel(int level, int levels) {
    return level * 255 / (levels - 1);
}

// The order of the loops fixes the index: 8 reds, 8 greens and 4 blues make 256 entries, with red
// in the top three bits, green in the next three and blue in the last two. A pixel of red 255,
// green 128, blue 0 gets 7 << 5 | 4 << 2 | 0 = 240, with no search of the palette.
IndexedImage fixedPaletteImage(const DecodedImage& image) {
    IndexedImage indexed{image.width, image.height, {}, {}};
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b)
                indexed.palette.push_back(static_cast<uint32_t>(fromLevel(r, 8)) << 16 |
                                          static_cast<uint32_t>(fromLevel(g, 8)) << 8 |
                                          static_cast<uint32_t>(fromLevel(b, 4)));
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    indexed.indices.resize(pixels);
    const unsigned char* at = image.pixels.get();
    for (std::size_t i = 0; i < pixels; ++i, at += 4)
        indexed.indices[i] = static_cast<unsigned char>(toLevel(at[2], 8) << 5 |
                                                        toLevel(at[1], 8) << 2 | toLevel(at[0], 4));
    return indexed;
}

// Writes variable-width codes, lowest bit first, in sub-blocks of at most 255
// bytes.
class CodeWriter {
  public:
    explicit CodeWriter(std::vector<unsigned char>& out) : out_(out) {}

    void put(int code, int bits) {
        // Fewer than 8 bits are pending between calls and a code has at most 12, so 32 bits are
        // ample. Codes 4, 1 and 5 of 3 bits each add up to 0x14C: byte 0x4C goes out and one bit
        // waits.
        accumulator_ |= static_cast<uint32_t>(code) << pending_;
        pending_ += bits;
        while (pending_ >= 8) {
            putByte(static_cast<unsigned char>(accumulator_));
            accumulator_ >>= 8;
            pending_ -= 8;
        }
    }

    // Must be called once, after the last code. It fills the last byte up with zero bits and adds
    // the empty block that ends the data.
    void finish() {
        if (pending_ > 0)
            putByte(static_cast<unsigned char>(accumulator_));
        flushBlock();
        out_.push_back(0);
    }

  private:
    void putByte(unsigned char byte) {
        block_[blockLength_++] = byte;
        if (blockLength_ == 255)
            flushBlock();
    }

    void flushBlock() {
        // An empty block would read as the end of the data.
        if (blockLength_ == 0)
            return;
        out_.push_back(static_cast<unsigned char>(blockLength_));
        out_.insert(out_.end(), block_.begin(), block_.begin() + blockLength_);
        blockLength_ = 0;
    }

    std::vector<unsigned char>& out_;
    uint32_t accumulator_ = 0;
    int pending_ = 0;
    std::array<unsigned char, 255> block_{};
    int blockLength_ = 0;
};

// The string table of the compressor: (prefix code, next index) to code, in
// an open-addressed table that is cheap to clear when the codes run out.
class LzwTable {
  public:
    LzwTable() { clear(); }
    // Clearing the keys is enough, as a code is read only where its key matches.
    void clear() { keys_.fill(0); }

    int find(int prefix, unsigned char index) const {
        const uint32_t key = makeKey(prefix, index);
        // Ends because the table is never full: it gets fewer than 4096 entries between two
        // clears.
        for (std::size_t slot = hash(key);; slot = (slot + 1) & (kSlots - 1)) {
            if (keys_[slot] == 0)
                return -1;
            if (keys_[slot] == key)
                return codes_[slot];
        }
    }

    // The pair must not be in the table yet; compress adds one only after find has returned -1.
    void add(int prefix, unsigned char index, int code) {
        const uint32_t key = makeKey(prefix, index);
        std::size_t slot = hash(key);
        while (keys_[slot] != 0)
            slot = (slot + 1) & (kSlots - 1);
        keys_[slot] = key;
        codes_[slot] = static_cast<uint16_t>(code);
    }

  private:
    static constexpr std::size_t kSlots = 8192; // twice the most codes there are
    static uint32_t makeKey(int prefix, unsigned char index) {
        // The added 1 keeps prefix 0 with index 0 from giving 0, which marks a free slot.
        return (static_cast<uint32_t>(prefix) << 8 | index) + 1;
    }
    static std::size_t hash(uint32_t key) { return (key * 2654435761u >> 19) & (kSlots - 1); }

    std::array<uint32_t, kSlots> keys_{};
    std::array<uint16_t, kSlots> codes_{};
};

// Grows the current string for as long as the table knows it, then writes its code and defines the
// string with one more index. With a minimum code size of 2, indices 1 1 1 come out as 4 (clear),
// 1, 6 and 5 (end), 6 having been defined as 1 1 when 1 was written.
void compress(const IndexedImage& image, int minimumCodeSize, std::vector<unsigned char>& out) {
    const int clearCode = 1 << minimumCodeSize;
    const int endCode = clearCode + 1;
    CodeWriter writer(out);
    LzwTable table;
    int codeSize = minimumCodeSize + 1;
    int nextCode = endCode + 1;
    writer.put(clearCode, codeSize);
    // Without pixels there is no first index to start a string from.
    if (image.indices.empty()) {
        writer.put(endCode, codeSize);
        writer.finish();
        return;
    }
    int prefix = image.indices[0];
    for (std::size_t i = 1; i < image.indices.size(); ++i) {
        const unsigned char index = image.indices[i];
        const int found = table.find(prefix, index);
        if (found >= 0) {
            prefix = found;
            continue;
        }
        writer.put(prefix, codeSize);
        if (nextCode < kMaxCodes) {
            table.add(prefix, index, nextCode);
            // The reader widens its codes once the table holds the code that
            // no longer fits, one code later than the writer defines it.
            if (nextCode == 1 << codeSize && codeSize < kMaxCodeBits)
                ++codeSize;
            ++nextCode;
        } else {
            // The clear code still goes out at the old width; only after it do the width and the
            // numbering start again.
            writer.put(clearCode, codeSize);
            table.clear();
            codeSize = minimumCodeSize + 1;
            nextCode = endCode + 1;
        }
        // The index that did not fit is in no code yet, so it starts the next string.
        prefix = index;
    }
    writer.put(prefix, codeSize);
    writer.put(endCode, codeSize);
    writer.finish();
}

void putLittle16(std::vector<unsigned char>& out, int value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

} // namespace

IndexedImage indexImage(const DecodedImage& image) {
    IndexedImage indexed{image.width, image.height, {}, {}};
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    indexed.indices.resize(pixels);
    std::unordered_map<uint32_t, unsigned char> indexOfColour;
    const unsigned char* at = image.pixels.get();
    for (std::size_t i = 0; i < pixels; ++i, at += 4) {
        const uint32_t colour = pixelColour(at);
        // The palette size is the next free index. At 256 the cast would give 0, but the 257th
        // colour leaves the function before that entry is used.
        auto [entry, added] =
            indexOfColour.try_emplace(colour, static_cast<unsigned char>(indexed.palette.size()));
        if (added) {
            if (indexed.palette.size() == 256)
                return fixedPaletteImage(image);
            indexed.palette.push_back(colour);
        }
        indexed.indices[i] = entry->second;
    }
    return indexed;
}

// Expects a palette of at most 256 colours, as indexImage makes it, and a width and height of at
// most 65535, as the size fields have 16 bits.
std::vector<unsigned char> encodeGif(const IndexedImage& image) {
    // A colour table has a power of two of entries, at least 2. Five colours give 3 bits, so 8
    // entries, the last three filled up with black.
    int tableBits = 1;
    while ((std::size_t{1} << tableBits) < image.palette.size())
        ++tableBits;
    std::vector<unsigned char> out = {'G', 'I', 'F', '8', '9', 'a'};
    putLittle16(out, image.width);
    putLittle16(out, image.height);
    // Global table present, then the bits less one twice, as colour resolution and as table size:
    // 0xF7 for 256 colours.
    out.push_back(static_cast<unsigned char>(0x80 | (tableBits - 1) << 4 | (tableBits - 1)));
    out.push_back(0); // background colour index
    out.push_back(0); // no aspect ratio
    for (int i = 0; i < 1 << tableBits; ++i) {
        const uint32_t colour = i < static_cast<int>(image.palette.size())
                                    ? image.palette[static_cast<std::size_t>(i)]
                                    : 0;
        out.push_back(static_cast<unsigned char>(colour >> 16));
        out.push_back(static_cast<unsigned char>(colour >> 8));
        out.push_back(static_cast<unsigned char>(colour));
    }
    out.push_back(',');
    putLittle16(out, 0);
    putLittle16(out, 0);
    putLittle16(out, image.width);
    putLittle16(out, image.height);
    out.push_back(0); // no local table, not interlaced
    // GIF allows no code size below 2, even where two colours need one bit.
    const int minimumCodeSize = std::max(2, tableBits);
    out.push_back(static_cast<unsigned char>(minimumCodeSize));
    compress(image, minimumCodeSize, out);
    out.push_back(';');
    return out;
}
