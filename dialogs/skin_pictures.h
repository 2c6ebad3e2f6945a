#pragma once
// Pictures that sheet dialogs show without storing them (backgrounds, button
// bitmaps, pictures of display items): files under the source directory,
// loaded once and shared by every window that shows them.

#include "sheet/picture_record.h"

#include <string>

struct CharacterSheet;
struct DialogItem;

struct SkinPictureEntry {
    std::string fileName; // as acquired, slashes turned into backslashes
    int32_t referenceCount = 0;
    PictureRecord picture;
};

// The picture of that name with one more holder, or null. A name starting
// with "$" is an expression of the sheet whose value names the file. Only
// files inside the source directory or the sheet's own directory load; a
// file that does not load is not remembered, and nothing is shown (the
// callers report it).
SkinPictureEntry* acquireSkinPicture(CharacterSheet& sheet, const std::string& name);
// Drops one holder; the last frees the picture.
void releaseSkinPicture(SkinPictureEntry* entry);
// Frees every picture, held or not, when the frame goes.
void freeAllSkinPictures();

// Reads a picture file into the record (for a bitmap, without its file
// header). 1, or 0 when the file cannot be read or is no picture.
int loadPictureFile(const std::string& path, PictureRecord& picture);

// A display item lets go of the picture it chose by name.
void releaseNamedDispBmPicture(DialogItem& item);
