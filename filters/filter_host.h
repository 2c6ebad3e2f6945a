#pragma once
// What a filter run asks of the program around it: the Get Text dialog, and
// pictures encoded in a file format for "@writepicture". The window code
// installs them at start-up; without them a question is cancelled and a
// picture cannot be written.

#include "sheet/picture_record.h"

#include <functional>
#include <string>

// Asks for a text with the prompt as caption, showing text first; false when
// cancelled.
using FilterTextAsker = std::function<bool(const std::string& prompt, std::string& text)>;
FilterTextAsker setFilterTextAsker(FilterTextAsker asker);
bool askFilterText(const std::string& prompt, std::string& text);

enum class FilterPictureFormat { kJpeg, kGif, kPng, kBmp };

// Encodes the picture in the format into bytes; false with the picture
// library's error text.
using FilterPictureEncoder =
    std::function<bool(const PictureRecord& picture, FilterPictureFormat format, std::string& bytes,
                       std::string& error)>;
FilterPictureEncoder setFilterPictureEncoder(FilterPictureEncoder encoder);
const FilterPictureEncoder& filterPictureEncoder();

// The picture of that file name from the skin picture cache, for a bitmap
// display field; false when it cannot be had.
using FilterSkinPictureSource =
    std::function<bool(const std::string& name, PictureRecord& picture)>;
FilterSkinPictureSource setFilterSkinPictureSource(FilterSkinPictureSource source);
const FilterSkinPictureSource& filterSkinPictureSource();

// "@writepicture field, format, encoding[, file expression]"; 1 or 0.
int writeFilterPicture(const std::string& argument);
