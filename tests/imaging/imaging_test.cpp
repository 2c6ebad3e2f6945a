/*
 * Runs pictures made in code through the encoders, decoders and palette code and compares what
 * comes back. makeImage supplies the input, encoded() turns it into file bytes, decodeImage reads
 * them, and pixelAt or expectSamePixels compares the colours. GIF tests also go through indexImage
 * and encodeGif to look at palettes and indices directly. For the size bounds, pngFile assembles
 * PNG bytes by hand, so that a huge picture can be declared without making its pixels. The DIB
 * tests check header fields and offsets byte by byte.
 */
#include "imaging/dib_layout.h"
#include "imaging/gif_encoder.h"
#include "imaging/image_decoding.h"
#include "imaging/image_encoding.h"
#include "imaging/imaging_errors.h"
#include "tests/imaging/imaging_test_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

// Colours that differ in every channel and row, so that a swapped channel or
// a flipped row shows.
uint32_t patternColour(int x, int y) {
    static const uint32_t kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030,
                                        0xFFFFFF, 0x000000, 0x80C040};
    // A step to the right moves one colour on and a step down moves two, so neighbouring pixels
    // differ both ways: (1, 0) gives index 1, green, while (0, 1) gives index 2, blue.
    return kColours[(x + 2 * y) % 7];
}

// An ASSERT here leaves only this helper, and the calling test goes on. Alpha is not compared,
// because pixelAt packs just the three colour channels.
void expectSamePixels(const DecodedImage& expected, const DecodedImage& actual) {
    // The sizes come first because the loops run over the expected size and would read outside a
    // smaller actual image.
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            ASSERT_EQ(pixelAt(actual, x, y), pixelAt(expected, x, y)) << x << "," << y;
}

std::vector<unsigned char> encoded(const DecodedImage& image, int format) {
    std::vector<unsigned char> out;
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value. After a failure the caller still gets whatever is in out.
    EXPECT_EQ(encodeImage(image, format, out), kImagingOk);
    return out;
}

TEST(ImagingTest, LosslessFormatsReadBackTheSamePixels) {
    // The pattern has seven colours, which fit in a GIF palette of 256, so GIF can count as
    // lossless here. An odd width and height bring out mistakes in row padding.
    const DecodedImage original = makeImage(13, 7, patternColour);
    for (int format : {kFormatBmp, kFormatPng, kFormatGif}) {
        SCOPED_TRACE(format);
        DecodedImage decoded;
        ASSERT_EQ(decodeImage(encoded(original, format), decoded), kImagingOk);
        expectSamePixels(original, decoded);
        // Saved again from what was read, in every other format.
        for (int again : {kFormatBmp, kFormatPng, kFormatGif}) {
            // The inner loop includes the format just read, so all nine pairs of the three formats
            // are tried, each compared with the first original and not with the intermediate
            // picture.
            DecodedImage twice;
            ASSERT_EQ(decodeImage(encoded(decoded, again), twice), kImagingOk);
            expectSamePixels(original, twice);
        }
    }
}

TEST(ImagingTest, JpegReadsBackCloseToTheOriginal) {
    // A smooth ramp suits JPEG: red rises by 8 a column to 248, green by 16 a row to 240, and blue
    // stays at 0x40. Sharp edges, as in patternColour, would lose far more than the tolerance
    // allows.
    const DecodedImage original = makeImage(
        32, 16, [](int x, int y) { return uint32_t(x * 8) << 16 | uint32_t(y * 16) << 8 | 0x40; });
    DecodedImage decoded;
    const std::vector<unsigned char> jpeg = encoded(original, kFormatJpeg);
    ASSERT_EQ(decodeImage(jpeg, decoded), kImagingOk);
    ASSERT_EQ(decoded.width, 32);
    ASSERT_EQ(decoded.height, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            for (int shift : {0, 8, 16}) {
                // The shift binds tighter than the mask, so this picks one channel: shift 16 is
                // red, 8 green and 0 blue.
                const int want = static_cast<int>(pixelAt(original, x, y) >> shift & 0xFF);
                const int got = static_cast<int>(pixelAt(decoded, x, y) >> shift & 0xFF);
                // Each channel may be off by up to 24 of 255, which leaves room for compression
                // loss but still catches swapped channels or a flipped picture.
                ASSERT_NEAR(got, want, 24) << x << "," << y;
            }
}

// Enough noise for the LZW table to fill and start again several times, and
// a two-colour picture for the smallest code size.
TEST(ImagingTest, GifKeepsThePaletteIndices) {
    // The fixed seed makes the noise the same on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int colours : {2, 200, 256}) {
        SCOPED_TRACE(colours);
        IndexedImage indexed{301, 199, {}, {}};
        // The multiplier is odd, so the entries stay distinct even after the mask to 24 bits.
        // Entry 255 wraps, for example, and becomes 0x020202. Two equal entries would merge when
        // the picture is indexed again.
        for (int i = 0; i < colours; ++i)
            indexed.palette.push_back(static_cast<uint32_t>(i * 0x010305 + 7) & 0xFFFFFF);
        // The first pixels count through the palette once, in order, before the noise begins. Each
        // entry is therefore used, and first appears in index order, which the palette comparison
        // below depends on.
        for (int i = 0; i < 301 * 199; ++i)
            indexed.indices.push_back(
                static_cast<unsigned char>(i < colours ? i : random() % colours));
        DecodedImage decoded;
        ASSERT_EQ(decodeImage(encodeGif(indexed), decoded), kImagingOk);
        // Decoding gives plain colours, so the palette and indices have to be built anew from the
        // pixels before they can be compared.
        const IndexedImage again = indexImage(decoded);
        EXPECT_EQ(again.palette, indexed.palette);
        EXPECT_EQ(again.indices, indexed.indices);
    }
}

TEST(ImagingTest, ManyColoursAreRoundedToAFixedPalette) {
    // Red and green alone tell the 4096 pixels apart, so there are 4096 different colours, far
    // more than 256 entries can hold.
    const DecodedImage image = makeImage(64, 64, [](int x, int y) {
        return uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | uint32_t(x ^ y);
    });
    const IndexedImage indexed = indexImage(image);
    ASSERT_EQ(indexed.palette.size(), 256u);
    // Pixel (0, 0) is black, and the rounding must keep it exactly black.
    EXPECT_EQ(indexed.palette[indexed.indices[0]], 0x000000u);
    DecodedImage decoded;
    ASSERT_EQ(decodeImage(encodeGif(indexed), decoded), kImagingOk);
    // The last index belongs to pixel (63, 63). The decoded colour is compared with the palette
    // entry, not with the original, since rounding may have changed it.
    EXPECT_EQ(pixelAt(decoded, 63, 63), indexed.palette[indexed.indices.back()]);
}

// Width and height have to be given; the rest defaults to plain 8-bit RGB without interlacing.
struct PngLayout {
    uint32_t width, height;
    unsigned char bitDepth = 8;
    unsigned char colourType = 2; // RGB
    bool interlaced = false;
};

// PNG stores its numbers with the highest byte first: 300 becomes 00 00 01 2C.
void appendBigEndian(std::vector<unsigned char>& bytes, uint32_t value) {
    for (int shift : {24, 16, 8, 0})
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

uint32_t crc32(const unsigned char* data, std::size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The register starts as all ones and is inverted at the end, so no data at all gives 0.
    return ~crc;
}

// Writes length, type, data and checksum in the order PNG needs. The type must have at least four
// characters, of which four are copied.
void appendChunk(std::vector<unsigned char>& bytes, const char* type,
                 const std::vector<unsigned char>& data) {
    // The length counts the data alone, without the type or the checksum, so IEND has length 0.
    appendBigEndian(bytes, static_cast<uint32_t>(data.size()));
    // An offset and not a pointer, because the inserts below may move the buffer. The checksum
    // covers the type and the data but not the length before them.
    const std::size_t start = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    appendBigEndian(bytes, crc32(bytes.data() + start, bytes.size() - start));
}

// A PNG file: the signature and the IHDR of the layout, then, when withRows,
// rows of zero samples (each pass of an interlaced picture) in stored
// deflate blocks, and the end.
std::vector<unsigned char> pngFile(const PngLayout& layout, bool withRows) {
    std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<unsigned char> head;
    appendBigEndian(head, layout.width);
    appendBigEndian(head, layout.height);
    // The two zeros are the compression and filter methods, the only values PNG defines for them.
    head.insert(head.end(), {layout.bitDepth, layout.colourType, 0, 0,
                             static_cast<unsigned char>(layout.interlaced ? 1 : 0)});
    appendChunk(bytes, "IHDR", head);
    // A head alone is enough for tests that expect a refusal or only read the size.
    if (!withRows)
        return bytes;
    // Samples per pixel, indexed by PNG colour type; types 1 and 5 don't exist and hold 0. RGBA is
    // type 6 with 4 samples, so 16-bit RGBA takes 64 bits a pixel.
    static const int kSamples[] = {1, 0, 3, 1, 2, 0, 4};
    const uint64_t bitsPerPixel =
        static_cast<uint64_t>(kSamples[layout.colourType]) * layout.bitDepth;
    struct Pass {
        uint32_t x, y, dx, dy;
    };
    // Each pass takes every dx-th column from x and every dy-th row from y. A picture without
    // interlacing is a single pass over everything.
    const std::vector<Pass> passes =
        layout.interlaced
            ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
            : std::vector<Pass>{{0, 0, 1, 1}};
    std::size_t rowData = 0;
    for (const Pass& pass : passes) {
        // Rounds up, so a last partial step still counts. In a picture 37 wide and 21 high the
        // first pass has (37 + 7) / 8 = 5 columns and (21 + 7) / 8 = 3 rows; at 64 bits a pixel
        // that is 3 rows of 40 bytes plus a filter byte, 123 in all.
        const uint64_t width = (layout.width - pass.x + pass.dx - 1) / pass.dx;
        const uint64_t height = (layout.height - pass.y + pass.dy - 1) / pass.dy;
        // A pass without columns or rows has no data in the file. Without this check a picture one
        // pixel wide would still count a filter byte for each row of the second pass, which starts
        // at column 4.
        if (layout.width > pass.x && layout.height > pass.y)
            rowData += ((width * bitsPerPixel + 7) / 8 + 1) * height;
    }
    std::vector<unsigned char> zlib = {0x78, 0x01};
    // The second condition writes one block even when there is no row data, since a deflate stream
    // needs a final block.
    for (std::size_t left = rowData; left > 0 || zlib.size() == 2;) {
        // A stored block gives its length in 16 bits, so 70000 bytes become blocks of 65535 and
        // 4465.
        const uint16_t block = static_cast<uint16_t>(std::min<std::size_t>(left, 65535));
        left -= block;
        // The first byte marks the final block; left is already reduced here, so 0 means nothing
        // follows. The length and its complement come next, low byte first, unlike PNG's own
        // numbers.
        zlib.insert(zlib.end(),
                    {static_cast<unsigned char>(left == 0 ? 1 : 0),
                     static_cast<unsigned char>(block), static_cast<unsigned char>(block >> 8),
                     static_cast<unsigned char>(~block), static_cast<unsigned char>(~block >> 8)});
        zlib.insert(zlib.end(), block, 0);
    }
    // The Adler-32 of zeros: 1 in the low half, the count in the high half.
    appendBigEndian(zlib, static_cast<uint32_t>((rowData % 65521) << 16 | 1));
    appendChunk(bytes, "IDAT", zlib);
    appendChunk(bytes, "IEND", {});
    return bytes;
}

std::vector<unsigned char> pngHead(uint32_t width, uint32_t height) {
    return pngFile({width, height}, false);
}

TEST(ImagingTest, PicturesAboveTheBoundAreRefusedFromTheirHead) {
    struct Case {
        uint32_t width, height;
        int code;
    };
    // Either side above 16384 is refused, and so is 10000 by 10000, whose sides fit but which has
    // 100 million pixels. 8192 by 8192, about 67 million, is accepted.
    for (const Case& c : {Case{16385, 10, kImagingTooLarge}, Case{10, 16385, kImagingTooLarge},
                          Case{10000, 10000, kImagingTooLarge}, Case{8192, 8192, kImagingOk}}) {
        ImageSize size;
        EXPECT_EQ(readImageSize(pngHead(c.width, c.height), size), c.code) << c.width;
    }
    DecodedImage image;
    // The bytes hold no rows, so the answer too large, rather than corrupt, shows that the size is
    // judged before any pixel data is looked for.
    EXPECT_EQ(decodeImage(pngHead(20000, 20000), image), kImagingTooLarge);
    EXPECT_FALSE(image.pixels);
    EXPECT_NE(formatPictureError(kImagingTooLarge).find("16384"), std::string::npos);
}

// What the decoder holds on the way counts, not only the pixels it gives:
// 16-bit samples and interlaced rows take it several times beyond them.
TEST(ImagingTest, PngsAreBoundedByWhatTheDecoderHolds) {
    // At 8192 by 8192 RGBA, 16-bit samples or interlacing alone is enough for a refusal. With a
    // quarter of the pixels, 4096 by 4096 passes with both.
    struct Case {
        PngLayout layout;
        int code;
    } cases[] = {
        {{8192, 8192, 16, 6, true}, kImagingTooLarge},
        {{8192, 8192, 16, 6, false}, kImagingTooLarge},
        {{8192, 8192, 8, 6, true}, kImagingTooLarge},
        {{8192, 8192, 8, 6, false}, kImagingOk},
        {{4096, 4096, 16, 6, true}, kImagingOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout.width << " depth " << int(c.layout.bitDepth)
                                        << " interlaced " << c.layout.interlaced);
        ImageSize size;
        EXPECT_EQ(readImageSize(pngFile(c.layout, false), size), c.code);
    }
    DecodedImage image;
    EXPECT_EQ(decodeImage(pngFile({8192, 8192, 16, 6, true}, false), image), kImagingTooLarge);
    EXPECT_FALSE(image.pixels);

    // A small picture of the same kind decodes.
    ASSERT_EQ(decodeImage(pngFile({37, 21, 16, 6, true}, true), image), kImagingOk);
    // Neither 37 nor 21 is a multiple of 8, so the interlace passes end in partial steps.
    EXPECT_EQ(image.width, 37);
    EXPECT_EQ(image.height, 21);
}

TEST(ImagingTest, DamagedAndTruncatedPicturesGiveACode) {
    const DecodedImage original = makeImage(40, 30, patternColour);
    for (int format : {kFormatBmp, kFormatJpeg, kFormatGif, kFormatPng}) {
        const std::vector<unsigned char> file = encoded(original, format);
        for (std::size_t length :
             {std::size_t{0}, std::size_t{5}, std::size_t{20}, file.size() / 2, file.size() - 1}) {
            DecodedImage image;
            const int code = decodeImage(std::span(file).first(length), image);
            // A decoder may accept a cut file, say one missing only its last byte, but then it
            // must report the full width. Any other code fails the test.
            EXPECT_TRUE(code == kImagingCorrupt || (code == kImagingOk && image.width == 40))
                << format << " cut at " << length;
        }
        // Changes every third byte but leaves the first four, so that the start of the signature
        // still leads to the format's own decoder. The result isn't checked, as the call only has
        // to return.
        std::vector<unsigned char> scrambled = file;
        for (std::size_t i = 4; i < scrambled.size(); i += 3)
            scrambled[i] ^= 0x5A;
        DecodedImage image;
        decodeImage(scrambled, image);
    }
    DecodedImage image;
    const std::string text = "this is no picture at all";
    EXPECT_EQ(
        decodeImage(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()),
                    image),
        kImagingCorrupt);
}

TEST(ImagingTest, PackedDibIsBottomUpWithAnExactHeader) {
    const DecodedImage original = makeImage(3, 2, patternColour);
    const std::vector<unsigned char> dib = imageToPackedDib(original);
    // A 40-byte header and 24 bytes of pixels. Rows of 32-bit pixels are multiples of four bytes
    // already and need no padding.
    ASSERT_EQ(dib.size(), 40u + 3 * 2 * 4);
    EXPECT_EQ(readLittleEndian32(dib.data()), 40u);
    EXPECT_EQ(readLittleEndian32(dib.data() + 4), 3u);
    // A positive height is what marks the rows as stored from the bottom up.
    EXPECT_EQ(readLittleEndian32(dib.data() + 8), 2u);
    EXPECT_EQ(readLittleEndian16(dib.data() + 12), 1u);
    EXPECT_EQ(readLittleEndian16(dib.data() + 14), 32u);
    EXPECT_EQ(readLittleEndian32(dib.data() + 20), 24u);
    // The first row stored is the bottom one.
    EXPECT_EQ(std::memcmp(dib.data() + 40, original.pixels.get() + 12, 12), 0);
    DecodedImage decoded;
    ASSERT_EQ(decodePackedDib(dib, decoded), kImagingOk);
    expectSamePixels(original, decoded);
    EXPECT_EQ(decoded.sourceBitsPerPixel, 32);
}

TEST(ImagingTest, DibBitsFollowTheColourTableAndMasks) {
    DibHeader header = makeDibHeader(4, 4, 8);
    std::vector<unsigned char> dib(header.begin(), header.end());
    // Room for the header, a full table of 256 four-byte entries and four rows of four bytes.
    dib.resize(40 + 256 * 4 + 16);
    EXPECT_EQ(dibBitsOffset(dib), 40u + 1024u);
    // A count of colours used shortens the table to 16 entries, 64 bytes, and the pixels then
    // start at 104.
    dib[32] = 16; // colours used
    EXPECT_EQ(dibBitsOffset(dib), 40u + 64u);
    header = makeDibHeader(4, 4, 32);
    // With a 40-byte header, this compression puts three four-byte masks between header and
    // pixels: 40 + 12 = 52.
    header[16] = 3; // BI_BITFIELDS
    dib.assign(header.begin(), header.end());
    dib.resize(40 + 12 + 64);
    EXPECT_EQ(dibBitsOffset(dib), 52u);
    // Shorter than the header itself, so there is no offset to give.
    dib.resize(30);
    EXPECT_FALSE(dibBitsOffset(dib));
}

TEST(ImagingTest, ErrorTextsByCode) {
    // Code -26 has a sentence of its own without the number, whereas the other two texts quote
    // their code.
    EXPECT_EQ(formatPictureError(-26),
              "The conversion of this image is not supported. Try a color BMP instead of a "
              "monochrome BMP.");
    EXPECT_EQ(formatPictureError(-11), "Image processing library error (code: -11).");
    EXPECT_EQ(formatPictureError(-20),
              "The image format is unsupported or the image is corrupt (code: -20).");
    std::vector<unsigned char> out;
    // 5 is none of the known formats, and the encoder must answer with a code even though the
    // image itself is valid.
    EXPECT_EQ(encodeImage(makeImage(1, 1, patternColour), 5, out), kImagingUnknownFormat);
}

} // namespace
