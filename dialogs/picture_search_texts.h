#pragma once
// The texts of the picture search dialog: its match lines, its count of
// matches, and a description as the user typed it made ready for the index.

#include <string>
#include <string_view>

class KeywordIndex;
struct PictureFileEntry;

// "cat.png: cat kitten", or "cat.png: (none)" for a picture without words.
std::string matchLineText(const KeywordIndex& index, const PictureFileEntry& entry);

// "1 match found.", "3 matches found." or "No matches found.".
std::string matchCountText(int count);

// The description trimmed, without commas, and without the "#" that would
// start a comment in the description file.
std::string normalizeDescription(std::string_view text);
