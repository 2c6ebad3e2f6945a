// Reads any bytes as RTF and writes what was read as HTML and RTF: it must
// end without fault however the groups nest.

#include "filters/rtf_converter.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    RtfConverter converter;
    converter.parseRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    converter.writeHtml();
    converter.writeRtf();
    RtfConverter formatted;
    formatted.loadFormattedText(std::string_view(reinterpret_cast<const char*>(data), size),
                                nullptr);
    formatted.writeRtf();
    return 0;
}
