// Reads the input as a names file, then lists its names for a selection and
// builds every name's information text, as the name finder does.

#include "core/host.h"
#include "shell/name_file.h"

#include <cstddef>
#include <cstdint>

namespace {

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static SilentHost host;
    const HostInstallation installedHost(&host);
    NameFile file;
    if (!parseNamesFile(std::span<const unsigned char>(data, size), "f.nam", file))
        return 0;
    AttributeSet primary(256), secondary(256);
    primary[1] = true;
    secondary[3] = true;
    for (const NameRecord& record : file.names) {
        nameMatches(record, primary, 1, secondary, 1);
        if (nameInfoText(file, record).size() > 255)
            __builtin_trap();
    }
    return 0;
}
