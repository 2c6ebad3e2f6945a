// Reads the input as a print template. Nothing may crash, leak or allocate
// more than the input could describe; whatever is read writes out a stream
// that reads back to the same stream.

#include "core/host.h"
#include "printing/print_template_reader.h"
#include "printing/print_template_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static SilentHost silent;
    const HostInstallation installedHost(&silent);
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto read = decodePrintTemplate(bytes, "fuzz.prt");
    if (!read)
        return 0;
    std::string written = encodePrintTemplate(*read);
    auto again = decodePrintTemplate(written, "fuzz.prt");
    if (!again || encodePrintTemplate(*again) != written)
        __builtin_trap();
    return 0;
}
