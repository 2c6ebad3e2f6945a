/*
 * Feeds hand-made picture bytes to the type sniffing, the reading of sizes, and the copying and
 * freeing of picture records. Reading sets the type and size in the record and returns 1, or 0
 * when the data cannot be read.
 */
#include "sheet/picture_record.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A literal passed straight in ends at its first zero byte, so data containing zeros must come as
// a string built with an explicit length, as kGif is.
std::vector<unsigned char> bytesOf(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

// A packed DIB: a 40-byte header for 3 x 2 pixels at 24 bits, no pixels.
std::vector<unsigned char> dibHeader() {
    std::vector<unsigned char> dib(40, 0);
    // The header's numbers are little-endian and small enough for their lowest byte: header size
    // at 0, width at 4, height at 8, planes at 12, bits per pixel at 14.
    dib[0] = 40;
    dib[4] = 3;
    dib[8] = 2;
    dib[12] = 1;
    dib[14] = 24;
    return dib;
}

// The smallest GIF: 1 x 1 pixel.
const std::string kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00"
                       "\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                       43);

} // namespace

TEST(PictureRecordTest, SniffsTypesByTheirHeads) {
    EXPECT_EQ(sniffPictureType(bytesOf("short")), kPictureNone);
    EXPECT_EQ(sniffPictureType(bytesOf("\xff\xd8\xff\xe0..JFIF....")), kPictureJpeg);
    EXPECT_EQ(sniffPictureType(bytesOf("\xff\xd8\xff\xe1..Exif....")), kPictureJpeg);
    EXPECT_EQ(sniffPictureType(bytesOf("GIF89a......")), kPictureGif);
    EXPECT_EQ(sniffPictureType(bytesOf("\x89PNG\r\n\x1a\n....")), kPicturePng);
    // A packed DIB starts with its header size and has no signature, so unrecognised data of
    // sufficient length is taken for one.
    EXPECT_EQ(sniffPictureType(bytesOf("anything else")), kPictureBmp);
}

TEST(PictureRecordTest, ReadsTheSizeOfBmpAndGif) {
    PictureRecord bmp;
    bmp.bytes = dibHeader();
    ASSERT_EQ(readPictureInfo(bmp), 1);
    EXPECT_EQ(bmp.type, kPictureBmp);
    EXPECT_EQ(bmp.width, 3);
    EXPECT_EQ(bmp.height, 2);
    EXPECT_EQ(bmp.bitsPerPixel, 24);

    PictureRecord gif;
    gif.bytes = bytesOf(kGif);
    ASSERT_EQ(readPictureInfo(gif), 1);
    EXPECT_EQ(gif.type, kPictureGif);
    EXPECT_EQ(gif.width, 1);
    EXPECT_EQ(gif.height, 1);
}

TEST(PictureRecordTest, RefusesTruncatedAndHostilePictures) {
    PictureRecord shortDib;
    shortDib.bytes = dibHeader();
    // Twenty bytes still hold the width, height and depth, so the refusal has to come from the
    // incomplete header.
    shortDib.bytes.resize(20);
    EXPECT_EQ(readPictureInfo(shortDib), 0);

    PictureRecord brokenPng;
    brokenPng.bytes = bytesOf("\x89PNG\r\n\x1a\nnot really");
    EXPECT_EQ(readPictureInfo(brokenPng), 0);
    // The type is set from the head even though reading the size failed.
    EXPECT_EQ(brokenPng.type, kPicturePng);

    // A Huffman table of 272 codes, 16 more than a table holds, ahead of the
    // frame whose size is asked for.
    PictureRecord overfullJpeg;
    overfullJpeg.bytes = bytesOf(std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00"
                                             "\x01\x00\x01\x00\x00\xff\xc4\x01\x23\x02",
                                             25));
    // Sixteen code lengths with 17 codes each make 272. The segment length 0x0123 is 291, which is
    // 2 + 1 + 16 + 272, so the segment is consistent and only the number of codes is wrong.
    overfullJpeg.bytes.insert(overfullJpeg.bytes.end(), 16, 17);
    overfullJpeg.bytes.insert(overfullJpeg.bytes.end(), 16 * 17, 1);
    EXPECT_EQ(readPictureInfo(overfullJpeg), 0);
    EXPECT_EQ(overfullJpeg.type, kPictureJpeg);
}

TEST(PictureRecordTest, CopyAndFree) {
    PictureRecord source;
    source.bytes = dibHeader();
    readPictureInfo(source);
    PictureRecord destination;
    ASSERT_EQ(copyPicture(source, destination), 1);
    EXPECT_EQ(destination.bytes, source.bytes);
    EXPECT_EQ(destination.width, 3);

    PictureRecord empty;
    EXPECT_EQ(copyPicture(empty, destination), 1);
    EXPECT_TRUE(destination.hasPicture()) << "an empty source leaves the destination alone";
    freePicture(destination);
    EXPECT_FALSE(destination.hasPicture());
    EXPECT_EQ(destination.type, kPictureNone);
}
