// The picture readers: a damaged or hostile JPEG, GIF, PNG or BMP file, or a
// packed DIB from the clipboard, must give a code and never read out of
// bounds or decode beyond the size bound.
#include "imaging/decoded_image.h"
#include "imaging/image_decoding.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> bytes(data, size);
    DecodedImage image;
    decodeImage(bytes, image);
    decodePackedDib(bytes, image);
    return 0;
}
