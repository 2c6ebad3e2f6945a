#pragma once
// Writing a decoded picture as a BMP, JPEG (quality 75), GIF or PNG file in
// memory.

#include "imaging/decoded_image.h"

#include <vector>

// The format numbers are the picture types: 1 BMP, 2 JPEG, 3 GIF, 4 PNG.
enum PictureFormat : int {
    kFormatBmp = 1,
    kFormatJpeg = 2,
    kFormatGif = 3,
    kFormatPng = 4,
};

// Replaces out with the encoded file; kImagingOk or the failure's code
// (kImagingUnknownFormat for a format other than 1 to 4).
int encodeImage(const DecodedImage& image, int format, std::vector<unsigned char>& out);
