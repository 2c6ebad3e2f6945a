// Hostile JPEG and BMP files that the decoder would take to write past a
// table, decode with a table nothing filled, or decode a huge picture from a
// few bytes. Under the sanitizers a missing guard fails the test.
#include "imaging/decoder_guards.h"
#include "imaging/dib_layout.h"
#include "imaging/image_decoding.h"
#include "imaging/image_encoding.h"
#include "imaging/imaging_errors.h"
#include "tests/imaging/imaging_test_images.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes baselineJpeg() {
    const DecodedImage image =
        makeImage(24, 16, [](int x, int y) { return uint32_t(x * 10) << 16 | uint32_t(y * 15); });
    Bytes out;
    EXPECT_EQ(encodeImage(image, kFormatJpeg, out), kImagingOk);
    return out;
}

std::size_t markerAt(const Bytes& jpeg, unsigned char marker) {
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker)
            return i;
    ADD_FAILURE() << "no marker " << int(marker);
    return 0;
}

std::size_t afterFirstSegment(const Bytes& jpeg) {
    return 2 + 2 + (std::size_t{jpeg[4]} << 8 | jpeg[5]);
}

// A DC table definition for slot 2 of 272 codes: 16 more than a table holds.
Bytes overfullTable() {
    constexpr int kCodesPerLength = 17;
    const int length = 2 + 1 + 16 + 16 * kCodesPerLength;
    Bytes segment = {0xFF, 0xC4, static_cast<unsigned char>(length >> 8),
                     static_cast<unsigned char>(length), 0x02};
    segment.insert(segment.end(), 16, kCodesPerLength);
    segment.insert(segment.end(), 16 * kCodesPerLength, 0x01);
    return segment;
}

Bytes inserted(Bytes file, std::size_t at, const Bytes& bytes) {
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
    return file;
}

int decoded(const Bytes& file, int& width) {
    DecodedImage image;
    const int code = decodeImage(file, image);
    width = image.width;
    return code;
}

TEST(DecoderGuardsTest, JpegTablesAreCheckedWhereverTheDecoderMeetsThem) {
    const Bytes jpeg = baselineJpeg();
    const Bytes padding = {0x00, 0x17, 0x00};
    Bytes undefinedTable = jpeg;
    undefinedTable[markerAt(jpeg, 0xDA) + 6] = 0x33; // first component: DC and AC table 3
    Bytes tooLittleData = jpeg; // 8192 by 8192 pixels: 8 KB of data at the least
    for (std::size_t at : {std::size_t{5}, std::size_t{7}}) {
        tooLittleData[markerAt(jpeg, 0xC0) + at] = 0x20;
        tooLittleData[markerAt(jpeg, 0xC0) + at + 1] = 0x00;
    }
    struct Case {
        const char* name;
        Bytes file;
        int code;
    };
    const Case cases[] = {
        {"as written", jpeg, kImagingOk},
        {"padding between head segments", inserted(jpeg, afterFirstSegment(jpeg), padding),
         kImagingOk},
        {"overfull table first", inserted(jpeg, 2, overfullTable()), kImagingCorrupt},
        {"overfull table after padding",
         inserted(inserted(jpeg, afterFirstSegment(jpeg), overfullTable()), afterFirstSegment(jpeg),
                  padding),
         kImagingCorrupt},
        {"overfull table after the scan", inserted(jpeg, jpeg.size() - 2, overfullTable()),
         kImagingCorrupt},
        {"scan with a table never defined", undefinedTable, kImagingCorrupt},
        {"far too little data for its size", tooLittleData, kImagingCorrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(jpegSound(c.file), c.code == kImagingOk);
        int width = 0;
        EXPECT_EQ(decoded(c.file, width), c.code);
        if (c.code == kImagingOk) {
            EXPECT_EQ(width, 24);
        }
    }
}

// Tables defined between scans, and refinement scans that use no table.
TEST(DecoderGuardsTest, ProgressiveJpegStillDecodes) {
    std::ifstream in(VELL_FIXTURES_DIR "/pictures/progressive.jpg", std::ios::binary);
    const Bytes jpeg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(jpeg.empty());
    EXPECT_TRUE(jpegSound(jpeg));
    int width = 0;
    EXPECT_EQ(decoded(jpeg, width), kImagingOk);
    EXPECT_EQ(width, 24);
}

// With the 12-byte core header of 16-bit sizes where core is set.
Bytes bmpFile(int32_t width, int32_t height, uint16_t bitsPerPixel, std::size_t pixelBytes,
              bool core) {
    const DibHeader header = makeDibHeader(width, height, bitsPerPixel);
    Bytes dib(header.begin(), header.end());
    if (core)
        dib = {12, 0, 0, 0, header[4], header[5], header[8], header[9], 1, 0, header[14], 0};
    Bytes file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, static_cast<unsigned char>(14 + dib.size()),
                  0,   0,   0};
    file.insert(file.end(), dib.begin(), dib.end());
    file.resize(file.size() + pixelBytes, 0x40);
    return file;
}

TEST(DecoderGuardsTest, BmpMustHoldThePixelsItDeclares) {
    struct Case {
        int32_t width, height;
        uint16_t bits;
        std::size_t pixelBytes;
        bool core;
        int code;
    };
    // 13 pixels of 24 bits: 39 bytes a row, padded to 40.
    const Case cases[] = {
        {13, 2, 24, 80, false, kImagingOk},
        {13, 2, 24, 79, false, kImagingOk}, // the last row without its padding
        {13, 2, 24, 78, false, kImagingCorrupt},
        {13, -2, 24, 40, false, kImagingCorrupt},
        {16384, 4096, 32, 0, false, kImagingCorrupt},
        {13, 2, 24, 80, true, kImagingOk},
        {13, 2, 24, 40, true, kImagingCorrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixelBytes << (c.core ? " core" : ""));
        const Bytes file = bmpFile(c.width, c.height, c.bits, c.pixelBytes, c.core);
        EXPECT_EQ(bmpHoldsItsPixels(file), c.code == kImagingOk);
        int width = 0;
        EXPECT_EQ(decoded(file, width), c.code);
    }
}

} // namespace
