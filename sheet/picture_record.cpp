/*
 * Works out a picture's format from its first bytes, fills in its size and depth, and copies or
 * empties records. readPictureInfo lets the sniffed type decide between reading a BMP header in
 * place and asking the imaging code, so the bytes must be in the record before it is called.
 */
#include "sheet/picture_record.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "imaging/image_decoding.h"
#include "imaging/imaging_errors.h"

#include <cstring>
#include <new>

constexpr std::size_t kBitmapInfoHeaderSize = 40;

static bool bytesAre(std::span<const unsigned char> bytes, std::size_t offset, const char* text) {
    const std::size_t length = std::strlen(text);
    return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, text, length) == 0;
}

int32_t sniffPictureType(std::span<const unsigned char> bytes) {
    if (bytes.size() < 10)
        return kPictureNone;
    // A JPEG starts with a two-byte start marker, a two-byte segment marker and a two-byte length,
    // which puts the segment's name at offset 6.
    if (bytesAre(bytes, 6, "JFIF") || bytesAre(bytes, 6, "Exif"))
        return kPictureJpeg;
    if (bytesAre(bytes, 0, "GIF"))
        return kPictureGif;
    if (bytesAre(bytes, 1, "PNG"))
        return kPicturePng;
    // BMP is the fallback, not a match: the stored DIB has no file header and so no "BM" to test
    // for.
    return kPictureBmp;
}

static int32_t readLittle32(const unsigned char* p) {
    // Widening each byte to unsigned first keeps a high top byte from shifting into the sign; FE
    // FF FF FF gives -2.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

int readPictureInfo(PictureRecord& picture) {
    picture.type = sniffPictureType(picture.bytes);
    if (picture.type == kPictureNone)
        return 0;
    if (picture.type == kPictureBmp) {
        if (picture.bytes.size() < kBitmapInfoHeaderSize)
            return 0;
        const unsigned char* header = picture.bytes.data();
        // Offsets count from the DIB header, as no file header precedes it.
        picture.width = readLittle32(header + 4);
        picture.height = readLittle32(header + 8);
        picture.bitsPerPixel = header[14] | header[15] << 8;
        return 1;
    }
    ImageSize size;
    if (readImageSize(picture.bytes, size) != kImagingOk)
        return 0;
    picture.width = size.width;
    picture.height = size.height;
    picture.bitsPerPixel = size.bitsPerPixel;
    return 1;
}

int copyPicture(const PictureRecord& source, PictureRecord& destination) {
    if (!source.hasPicture())
        return 1;
    try {
        // The bytes go first because only this copy can run out of memory; on failure the
        // destination's type and measures are still the old ones.
        destination.bytes = source.bytes;
    } catch (const std::bad_alloc&) {
        showMessageId(kMessageStop, IDS_INSUFFICIENT_MEMORY);
        return 0;
    }
    destination.type = source.type;
    destination.width = source.width;
    destination.bitsPerPixel = source.bitsPerPixel;
    destination.height = source.height;
    return 1;
}

void freePicture(PictureRecord& picture) {
    // Assigning a fresh record also gives up this record's share of the decoded image.
    picture = PictureRecord();
}
