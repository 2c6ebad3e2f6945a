#include "sheet/picture_record.h"

#include "core/messages.h"
#include "core/string_ids.h"

#include <cstring>
#include <new>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#include "stb_image.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

constexpr std::size_t kBitmapInfoHeaderSize = 40;

static bool bytesAre(std::span<const unsigned char> bytes, std::size_t offset, const char* text) {
    const std::size_t length = std::strlen(text);
    return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, text, length) == 0;
}

int32_t sniffPictureType(std::span<const unsigned char> bytes) {
    if (bytes.size() < 10)
        return kPictureNone;
    if (bytesAre(bytes, 6, "JFIF") || bytesAre(bytes, 6, "Exif"))
        return kPictureJpeg;
    if (bytesAre(bytes, 0, "GIF"))
        return kPictureGif;
    if (bytesAre(bytes, 1, "PNG"))
        return kPicturePng;
    return kPictureBmp;
}

static int32_t readLittle32(const unsigned char* p) {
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
        picture.width = readLittle32(header + 4);
        picture.height = readLittle32(header + 8);
        picture.bitsPerPixel = header[14] | header[15] << 8;
        return 1;
    }
    if (picture.bytes.size() > static_cast<std::size_t>(INT32_MAX))
        return 0;
    int width = 0;
    int height = 0;
    int components = 0;
    if (!stbi_info_from_memory(picture.bytes.data(), static_cast<int>(picture.bytes.size()), &width,
                               &height, &components))
        return 0;
    picture.width = width;
    picture.height = height;
    picture.bitsPerPixel = picture.type == kPictureGif ? 8 : components * 8;
    return 1;
}

int copyPicture(const PictureRecord& source, PictureRecord& destination) {
    if (!source.hasPicture())
        return 1;
    try {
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
    picture = PictureRecord();
}
