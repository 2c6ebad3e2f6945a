#pragma once
// Pictures of the sheet through the imaging layer: decoding a record once,
// saving it in another format, making a record of picture bytes.

#include "sheet/picture_record.h"

#include <string>
#include <vector>

struct DecodedImage;

// The record's decoded image, made on first need and kept in the record;
// null with the imaging code in code when the picture cannot be decoded.
const DecodedImage* decodePicture(const PictureRecord& picture, int& code);

// The picture encoded as a file of the format (1 BMP, 2 JPEG, 3 GIF, 4 PNG);
// 1, or 0 with the message in error.
int encodePicture(const PictureRecord& picture, int format, std::vector<unsigned char>& out,
                  std::string& error);

// Writes the picture as a file of the format; 1, or 0 with the message in
// error (nothing is left behind when the picture cannot be encoded).
int savePictureFile(const std::string& path, const PictureRecord& picture, int format,
                    std::string& error);

// A record of the bytes of a picture file or a packed DIB, its type and size
// read from them; 0 when they are no picture this program reads.
int pictureFromBytes(std::vector<unsigned char> bytes, PictureRecord& picture);
