// The one place where the stb decoder and encoder are compiled. Only the
// formats the program reads are built in; stdio is left out because every
// picture is read from memory.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#include "stb_image.h"
#include "stb_image_write.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "imaging/stb_calls.h"

// Looks at the head only, so success does not promise that the pixels will decode. The component
// count is the file's own, which callers use to work out its bits per pixel.
int stbReadInfo(const unsigned char* bytes, int size, int* width, int* height, int* components) {
    return stbi_info_from_memory(bytes, size, width, height, components);
}

unsigned char* stbDecode(const unsigned char* bytes, int size, int* width, int* height,
                         int* components) {
    // The last argument asks for four channels whatever the file holds, so the buffer is width *
    // height * 4 bytes. The component count still reports what the file had: 3 for an RGB picture,
    // though each pixel takes 4 bytes here.
    return stbi_load_from_memory(bytes, size, width, height, components, 4);
}

namespace {
// The callback stb writes through. The context is the output vector, and one file can arrive in
// several pieces, so each goes after the last.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

// Expects packed rows from the top, red first. The vector is not cleared, so bytes already in it
// stay ahead of the file.
bool stbEncode(StbFormat format, const unsigned char* rgb, int width, int height, int components,
               std::vector<unsigned char>& out) {
    switch (format) {
    case StbFormat::bmp:
        return stbi_write_bmp_to_func(appendBytes, &out, width, height, components, rgb) != 0;
    case StbFormat::jpeg:
        return stbi_write_jpg_to_func(appendBytes, &out, width, height, components, rgb, 75) != 0;
    case StbFormat::png:
        // PNG also wants the distance between rows in bytes. Rows have no padding, so 100 pixels
        // of 3 components give 300.
        return stbi_write_png_to_func(appendBytes, &out, width, height, components, rgb,
                                      width * components) != 0;
    }
    return false;
}
