/*
 * Builds DIB headers and packed DIBs from decoded images, and finds the pixel bits in DIBs that
 * come from elsewhere. Fields are written and read a byte at a time at fixed offsets, so neither
 * alignment nor the byte order of the machine matters. Building starts from makeDibHeader; reading
 * goes from the colour count to the offset of the bits, which the BMP file header then records.
 */
#include "imaging/dib_layout.h"

#include <cstring>

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

void putLittle32(unsigned char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void putLittle16(unsigned char* at, uint16_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

} // namespace

uint32_t readLittleEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t readLittleEndian16(const unsigned char* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

DibHeader makeDibHeader(int32_t width, int32_t height, uint16_t bitsPerPixel) {
    DibHeader header{};
    // Rounds a row up to four bytes: 3 pixels of 24 bits give (72 + 31) / 32 * 4 = 12.
    const uint32_t stride = (static_cast<uint32_t>(width) * bitsPerPixel + 31) / 32 * 4;
    // Widened before negating, since the lowest int32_t has no positive counterpart.
    const uint32_t rows = height < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(height))
                                     : static_cast<uint32_t>(height);
    putLittle32(header.data(), kBitmapInfoHeaderSize);
    putLittle32(header.data() + 4, static_cast<uint32_t>(width));
    putLittle32(header.data() + 8, static_cast<uint32_t>(height));
    putLittle16(header.data() + 12, 1);
    putLittle16(header.data() + 14, bitsPerPixel);
    putLittle32(header.data() + 16, kBiRgb);
    // Fields not written here stay zero, among them the colours-used field at 32, so dibColorCount
    // goes by the bit count.
    putLittle32(header.data() + 20, stride * rows);
    return header;
}

DibHeader decodedImageHeader(const DecodedImage& image) {
    return makeDibHeader(image.width, -image.height, 32);
}

std::vector<unsigned char> imageToPackedDib(const DecodedImage& image) {
    const DibHeader header = makeDibHeader(image.width, image.height, 32);
    std::vector<unsigned char> dib(kBitmapInfoHeaderSize + image.byteCount());
    std::memcpy(dib.data(), header.data(), header.size());
    const std::size_t stride = image.stride();
    // Turns the rows over: row 0 of the image lands last. Rows of 32-bit pixels need no padding,
    // so the image's stride is also the DIB's.
    for (int32_t row = 0; row < image.height; ++row)
        std::memcpy(dib.data() + kBitmapInfoHeaderSize + stride * (image.height - 1 - row),
                    image.pixels.get() + stride * row, stride);
    return dib;
}

uint32_t dibColorCount(std::span<const unsigned char> dib) {
    if (dib.size() < kBitmapInfoHeaderSize)
        return 0;
    const uint32_t used = readLittleEndian32(dib.data() + 32);
    // Returned as the data has it, however large; dibBitsOffset sets the limit of 256.
    if (used != 0)
        return used;
    switch (readLittleEndian16(dib.data() + 14)) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

std::optional<std::size_t> dibBitsOffset(std::span<const unsigned char> dib) {
    if (dib.size() < kBitmapInfoHeaderSize)
        return std::nullopt;
    const uint32_t headerSize = readLittleEndian32(dib.data());
    if (headerSize < kBitmapInfoHeaderSize || headerSize > dib.size())
        return std::nullopt;
    const uint32_t colours = dibColorCount(dib);
    if (colours > 256)
        return std::nullopt;
    // At most 1024 bytes are added to a header size already within the data. An 8-bit DIB with a
    // 40-byte header has its bits at 40 + 256 * 4 = 1064.
    std::size_t offset = headerSize + std::size_t{colours} * 4;
    // The three masks follow only the 40-byte header; longer headers have them inside.
    if (headerSize == kBitmapInfoHeaderSize && readLittleEndian32(dib.data() + 16) == kBiBitfields)
        offset += 12;
    if (offset > dib.size())
        return std::nullopt;
    return offset;
}

std::vector<unsigned char> bmpFileFromDib(std::span<const unsigned char> dib) {
    // Without a usable offset the pixels are said to begin at the end of the file; the data is
    // copied all the same.
    const std::size_t bits = dibBitsOffset(dib).value_or(dib.size());
    std::vector<unsigned char> file(kBitmapFileHeaderSize + dib.size());
    file[0] = 'B';
    file[1] = 'M';
    putLittle32(file.data() + 2, static_cast<uint32_t>(file.size()));
    putLittle32(file.data() + 10, static_cast<uint32_t>(kBitmapFileHeaderSize + bits));
    // An empty span may hold a null pointer, which memcpy must not get even for zero bytes.
    if (!dib.empty())
        std::memcpy(file.data() + kBitmapFileHeaderSize, dib.data(), dib.size());
    return file;
}
