/*
 * Moves pictures between stored bytes, decoded images and files. savePictureFile relies on
 * encodePicture, which relies on decodePicture, and the decoded image stays in the record for
 * later calls. Imaging codes travel up as far as encodePicture, which turns them into message
 * text. pictureFromBytes goes the other way and builds a record from raw bytes.
 */
#include "dialogs/picture_imaging.h"

#include "imaging/decoded_image.h"
#include "imaging/image_decoding.h"
#include "imaging/image_encoding.h"
#include "imaging/imaging_errors.h"

#include <cstdio>
#include <memory>

const DecodedImage* decodePicture(const PictureRecord& picture, int& code) {
    code = kImagingOk;
    // The kept image is not compared with the bytes, so code that changes the bytes must also drop
    // the image.
    if (picture.decoded)
        return picture.decoded.get();
    if (!picture.hasPicture()) {
        code = kImagingCorrupt;
        return nullptr;
    }
    auto image = std::make_shared<DecodedImage>();
    code = picture.type == kPictureBmp ? decodePackedDib(picture.bytes, *image)
                                       : decodeImage(picture.bytes, *image);
    if (code != kImagingOk)
        return nullptr;
    // Stored only after success, so a failed picture is decoded anew on the next call. The
    // returned pointer is owned by the record.
    picture.decoded = std::move(image);
    return picture.decoded.get();
}

int encodePicture(const PictureRecord& picture, int format, std::vector<unsigned char>& out,
                  std::string& error) {
    int code = kImagingOk;
    if (format < kFormatBmp || format > kFormatPng)
        code = kImagingUnknownFormat;
    else if (const DecodedImage* image = decodePicture(picture, code))
        code = encodeImage(*image, format, out);
    if (code == kImagingOk)
        return 1;
    error = formatPictureError(code);
    return 0;
}

int savePictureFile(const std::string& path, const PictureRecord& picture, int format,
                    std::string& error) {
    // Encoding into memory first means a picture that cannot be encoded never opens the target
    // file.
    std::vector<unsigned char> bytes;
    if (!encodePicture(picture, format, bytes, error))
        return 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         std::fclose);
    bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Closing can report a write that failed late, so its result counts too. The release keeps the
    // file from being closed twice.
    written = file && std::fclose(file.release()) == 0 && written;
    if (!written) {
        std::remove(path.c_str());
        error = formatPictureError(kImagingWriteFailed);
        return 0;
    }
    return 1;
}

int pictureFromBytes(std::vector<unsigned char> bytes, PictureRecord& picture) {
    PictureRecord made;
    made.bytes = std::move(bytes);
    if (!readPictureInfo(made))
        return 0;
    // Replaced only on success; a failure leaves the caller's record as it was.
    picture = std::move(made);
    return 1;
}
