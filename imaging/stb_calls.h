#pragma once
// The few stb calls the imaging layer makes, so that stb's headers are
// compiled in one file only.

#include <vector>

// stb_image's own calls: 1 when the head of a picture could be read.
int stbReadInfo(const unsigned char* bytes, int size, int* width, int* height, int* components);
// Red, green, blue, alpha pixels from the top; null for damaged data. Freed
// with free().
unsigned char* stbDecode(const unsigned char* bytes, int size, int* width, int* height,
                         int* components);

enum class StbFormat { bmp, jpeg, png };
// Appends the encoded file to out (JPEG at quality 75); false on failure.
bool stbEncode(StbFormat format, const unsigned char* rgb, int width, int height, int components,
               std::vector<unsigned char>& out);
