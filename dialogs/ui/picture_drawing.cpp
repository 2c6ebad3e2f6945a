#include "dialogs/ui/picture_drawing.h"

#include "sheet/picture_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Bytes of the colour table that follows the header of a packed bitmap.
std::size_t colourTableSize(const BITMAPINFOHEADER& header) {
    std::size_t colours = header.biClrUsed;
    if (colours == 0 && header.biBitCount <= 8)
        colours = std::size_t{1} << header.biBitCount;
    std::size_t masks = header.biCompression == BI_BITFIELDS ? 3 : 0;
    return (colours + masks) * sizeof(RGBQUAD);
}

// Only uncompressed bits whose rows all lie inside the record are drawn: a
// damaged header must not make the drawing read past the bytes.
bool bitsFit(const BITMAPINFOHEADER& header, std::size_t available) {
    if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS)
        return false;
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biBitCount == 0)
        return false;
    const uint64_t stride =
        (static_cast<uint64_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    const uint64_t rows = static_cast<uint64_t>(std::abs(static_cast<int64_t>(header.biHeight)));
    return stride * rows <= available;
}

RECT fittedRect(const RECT& area, long width, long height) {
    long areaWidth = area.right - area.left;
    long areaHeight = area.bottom - area.top;
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return {area.left, area.top, area.left, area.top};
    long fitWidth = areaWidth;
    long fitHeight = height * areaWidth / width;
    if (fitHeight > areaHeight) {
        fitHeight = areaHeight;
        fitWidth = width * areaHeight / height;
    }
    long left = area.left + (areaWidth - fitWidth) / 2;
    long top = area.top + (areaHeight - fitHeight) / 2;
    return {left, top, left + fitWidth, top + fitHeight};
}

bool drawPackedBitmap(HDC dc, const PictureRecord& picture, const RECT& target) {
    const std::vector<unsigned char>& bytes = picture.bytes;
    BITMAPINFOHEADER header;
    if (bytes.size() < sizeof header)
        return false;
    std::memcpy(&header, bytes.data(), sizeof header);
    std::size_t bitsOffset = header.biSize + colourTableSize(header);
    if (header.biSize < sizeof header || bitsOffset >= bytes.size())
        return false;
    long width = header.biWidth;
    long height = std::abs(static_cast<long>(header.biHeight));
    if (!bitsFit(header, bytes.size() - bitsOffset))
        return false;
    SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, target.left, target.top, target.right - target.left,
                  target.bottom - target.top, 0, 0, width, height, bytes.data() + bitsOffset,
                  reinterpret_cast<const BITMAPINFO*>(bytes.data()), DIB_RGB_COLORS, SRCCOPY);
    return true;
}

} // namespace

bool drawPictureStretched(HDC dc, const PictureRecord& picture, const RECT& target) {
    if (!picture.hasPicture())
        return false;
    if (picture.type == kPictureBmp)
        return drawPackedBitmap(dc, picture, target);
    return false;
}

bool drawPicture(HDC dc, const PictureRecord& picture, const RECT& area) {
    return drawPictureStretched(dc, picture, fittedRect(area, picture.width, picture.height));
}
