#pragma once
// What a filter run asks of the program around it: the Get Text dialog and
// the skin pictures of bitmap display fields. The window code installs them
// at start-up; without them a question is cancelled and a skin picture is
// not found.

#include "sheet/picture_record.h"

#include <functional>
#include <string>

// Asks for a text with the prompt as caption, showing text first; false when
// cancelled.
using FilterTextAsker = std::function<bool(const std::string& prompt, std::string& text)>;
FilterTextAsker setFilterTextAsker(FilterTextAsker asker);
bool askFilterText(const std::string& prompt, std::string& text);

// The picture of that file name from the skin picture cache, for a bitmap
// display field; false when it cannot be had.
using FilterSkinPictureSource =
    std::function<bool(const std::string& name, PictureRecord& picture)>;
FilterSkinPictureSource setFilterSkinPictureSource(FilterSkinPictureSource source);
const FilterSkinPictureSource& filterSkinPictureSource();

// "@writepicture field, format, encoding[, file expression]"; 1 or 0.
int writeFilterPicture(const std::string& argument);
