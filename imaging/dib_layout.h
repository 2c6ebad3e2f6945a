#pragma once
// The packed DIB (BITMAPINFOHEADER, colour table, pixel bits) that GDI and
// the clipboard take, built and read byte by byte, little-endian.

#include "imaging/decoded_image.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

constexpr std::size_t kBitmapFileHeaderSize = 14;
constexpr std::size_t kBitmapInfoHeaderSize = 40;

using DibHeader = std::array<unsigned char, kBitmapInfoHeaderSize>;

// A BITMAPINFOHEADER of one plane, BI_RGB, for that size and bit count; a
// negative height makes the rows run from the top.
DibHeader makeDibHeader(int32_t width, int32_t height, uint16_t bitsPerPixel);

// The header of the image's own pixels as a top-down 32-bit DIB, for drawing
// them where they are.
DibHeader decodedImageHeader(const DecodedImage& image);

// The image as a packed bottom-up 32-bit DIB, the layout every reader of
// the clipboard takes.
std::vector<unsigned char> imageToPackedDib(const DecodedImage& image);

// Where the pixel bits of a packed DIB begin (header, colour table and, for
// BI_BITFIELDS, the three masks); nothing when the header is damaged or the
// offset lies beyond the data.
std::optional<std::size_t> dibBitsOffset(std::span<const unsigned char> dib);

// The packed DIB with a 14-byte "BM" file header in front: a BMP file.
std::vector<unsigned char> bmpFileFromDib(std::span<const unsigned char> dib);

// The number of colours of the DIB's colour table: the colours-used field
// when set, else 2, 16 or 256 by the bit count, else 0.
uint32_t dibColorCount(std::span<const unsigned char> dib);

uint32_t readLittleEndian32(const unsigned char* bytes);
uint16_t readLittleEndian16(const unsigned char* bytes);
