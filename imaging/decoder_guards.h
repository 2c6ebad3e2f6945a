#pragma once
// Checks the decoder leaves out. Without them a hostile JPEG makes it write
// past a Huffman table or decode with a table nothing filled, and a JPEG or
// BMP of a few bytes makes it decode a picture of the largest size from
// nothing. Each check reads the file once, front to back.

#include <span>

// False for a JPEG one of whose Huffman table definitions holds more codes
// than a table has room for, one of whose scans uses a table that no
// definition before it filled, or whose coded data is too short for its
// size (fewer bits than 32 by 32 pixel blocks); true for every other file.
bool jpegSound(std::span<const unsigned char> file);

// False for a BMP whose pixel data is shorter than its width, height and bit
// count need (the last row may lack its padding); true for every other file.
bool bmpHoldsItsPixels(std::span<const unsigned char> file);
