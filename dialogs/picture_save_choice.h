#pragma once
// What "Save Picture As..." proposes and in which format it writes.

#include <string>

struct PictureSaveProposal {
    std::string fileName; // the sheet's folder and name with the type's extension
    int filterIndex = 1;  // 1 BMP, 2 JPEG, 3 PNG, 4 GIF in the dialog's list
};

PictureSaveProposal proposePictureFileName(const std::string& sheetPath, int pictureType);

// The format (1 BMP, 2 JPEG, 3 GIF, 4 PNG) of a chosen name: by its
// extension (jpg, jpeg, bmp, png, gif, in any case), else by the file type
// chosen in the dialog.
int pictureFormatForSaveName(const std::string& fileName, int filterIndex);
