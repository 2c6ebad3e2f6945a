/*
 * Draws picture records into a device context through GDI. Each public function first decodes the
 * record and gives up with false if that fails, then passes the image and a target rectangle to
 * drawImage. They differ in how the rectangle is found: placePicture computes it, or the caller's
 * rectangle is filled as it is.
 */
#include "dialogs/ui/picture_drawing.h"

#include "dialogs/picture_imaging.h"
#include "dialogs/picture_placement.h"
#include "imaging/decoded_image.h"
#include "imaging/dib_layout.h"
#include "sheet/picture_record.h"

namespace {

// The decoded pixels are a top-down 32-bit DIB; GDI draws them in place.
bool drawImage(HDC dc, const DecodedImage& image, const PicturePlacement& target) {
    const DibHeader header = decodedImageHeader(image);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(header.data());
    // Saved so that the stretch mode and brush origin set below do not leak into the caller's
    // later drawing.
    const int saved = SaveDC(dc);
    // At equal size the pixels are copied one to one, with no scaling.
    if (target.width == image.width && target.height == image.height) {
        SetDIBitsToDevice(dc, target.x, target.y, image.width, image.height, 0, 0, 0, image.height,
                          image.pixels.get(), info, DIB_RGB_COLORS);
    } else {
        // Halftone keeps a shrunk portrait smooth where colour-on-colour
        // would drop whole rows.
        SetStretchBltMode(dc, HALFTONE);
        // Windows requires the brush origin to be set after choosing HALFTONE; otherwise the
        // halftone brush can be misaligned.
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, target.x, target.y, target.width, target.height, 0, 0, image.width,
                      image.height, image.pixels.get(), info, DIB_RGB_COLORS, SRCCOPY);
    }
    RestoreDC(dc, saved);
    return true;
}

} // namespace

bool drawPicture(HDC dc, const PictureRecord& picture, int x, int y, int width, int height,
                 bool stretch, bool centre) {
    int code = 0;
    const DecodedImage* image = decodePicture(picture, code);
    if (!image)
        return false;
    return drawImage(
        dc, *image,
        placePicture(image->width, image->height, x, y, width, height, stretch, centre));
}

bool drawPicture(HDC dc, const PictureRecord& picture, const RECT& area) {
    // The right and bottom edges are exclusive: left 10 and right 110 give a width of 100.
    return drawPicture(dc, picture, area.left, area.top, area.right - area.left,
                       area.bottom - area.top, true, true);
}

// Skips placePicture, so the picture's proportions are not kept.
bool drawPictureStretched(HDC dc, const PictureRecord& picture, const RECT& target) {
    int code = 0;
    const DecodedImage* image = decodePicture(picture, code);
    if (!image)
        return false;
    return drawImage(
        dc, *image,
        {target.left, target.top, target.right - target.left, target.bottom - target.top});
}
