#pragma once
// A picture as the sheet keeps it: the bytes of the picture file, the facts
// read from them and, once it has been drawn or converted, its decoded image.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct DecodedImage; // imaging/decoded_image.h

enum PictureType : int32_t {
    kPictureNone = 0,
    kPictureBmp = 1,
    kPictureJpeg = 2,
    kPictureGif = 3,
    kPicturePng = 4,
};

struct PictureRecord {
    int32_t type = kPictureNone;
    int32_t width = 0;
    int32_t bitsPerPixel = 0;
    int32_t height = 0;
    // For BMP the packed DIB without the 14-byte file header; for the others
    // the whole file. Empty when the record holds no picture.
    std::vector<unsigned char> bytes;
    // Made from the bytes on first need and kept until the picture is freed,
    // so that repaints do not decode again; never changed once made, so
    // copies of the record may share it.
    mutable std::shared_ptr<const DecodedImage> decoded;

    bool hasPicture() const { return !bytes.empty(); }
};

// The type by the file's head; 0 for data shorter than 10 bytes.
int32_t sniffPictureType(std::span<const unsigned char> bytes);

// Sets type, width, height and bit depth from the bytes the record holds;
// 1 on success, 0 when they cannot be read (the type stays set).
int readPictureInfo(PictureRecord& picture);

// Copies the stored part (type, size, width, depth, height and the bytes)
// into the destination; a source without a picture leaves it untouched.
// 1 on success, 0 after "Insufficient memory.".
int copyPicture(const PictureRecord& source, PictureRecord& destination);

// Empties the record.
void freePicture(PictureRecord& picture);

inline int32_t getPictureWidth(const PictureRecord& picture) {
    return picture.width;
}
inline int32_t getPictureHeight(const PictureRecord& picture) {
    return picture.height;
}
