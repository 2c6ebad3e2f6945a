/*
 * Chooses the name, dialog filter and format for saving a sheet's picture. The proposal turns a
 * picture type into an extension and a filter number; after the dialog, the chosen name and filter
 * are turned back into a type, and a known extension wins over the filter.
 */
#include "dialogs/picture_save_choice.h"

#include "core/file_paths.h"
#include "sheet/picture_record.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

PictureSaveProposal proposePictureFileName(const std::string& sheetPath, int pictureType) {
    std::size_t nameStart = sheetPath.size();
    // Finds where the file name begins, so that a dot in a folder name is not taken for an
    // extension: "C:\a.b\hero" keeps its whole text.
    while (nameStart > 0 && !isPathSeparator(sheetPath[nameStart - 1]) &&
           sheetPath[nameStart - 1] != ':')
        --nameStart;
    std::string stem = sheetPath;
    const std::size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos && dot >= nameStart)
        stem.erase(dot);
    // Filter numbers follow the dialog's list, not the picture types: PNG and GIF stand the other
    // way round there.
    switch (pictureType) {
    case kPictureJpeg:
        return {stem + ".jpg", 2};
    case kPicturePng:
        return {stem + ".png", 3};
    case kPictureGif:
        return {stem + ".gif", 4};
    default:
        return {stem + ".bmp", 1};
    }
}

int pictureFormatForSaveName(const std::string& fileName, int filterIndex) {
    const std::size_t dot = fileName.find_last_of('.');
    const std::size_t separator = fileName.find_last_of("\\/");
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
        const std::string extension = lowerCase(fileName.substr(dot + 1));
        if (extension == "jpg" || extension == "jpeg")
            return kPictureJpeg;
        if (extension == "bmp")
            return kPictureBmp;
        if (extension == "png")
            return kPicturePng;
        if (extension == "gif")
            return kPictureGif;
    }
    // Reached when the name has no extension or an unknown one; an unexpected filter number means
    // BMP.
    switch (filterIndex) {
    case 2:
        return kPictureJpeg;
    case 3:
        return kPicturePng;
    case 4:
        return kPictureGif;
    default:
        return kPictureBmp;
    }
}
