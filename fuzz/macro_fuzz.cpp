// Runs any text through the $$ macro preprocessor: it must end, within its
// limits, whatever the text holds. No main file is set, so includes are
// refused without touching the disk.

#include "core/host.h"
#include "macros/macro_processor.h"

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
    static SilentHost host;
    const HostInstallation installedHost(&host);

    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t position = 0;
    MacroProcessor processor;
    // Runaway inputs end at a tenth of the real budget, so that the fuzzer
    // tries many of them a second.
    processor.expansionBudget = 1'000'000;
    processor.byteSource = [&]() {
        if (position >= input.size())
            return -1;
        unsigned char c = static_cast<unsigned char>(input[position++]);
        if (c == '\n')
            ++processor.line;
        return static_cast<int>(c);
    };
    while (readMacroChar(processor) >= 0) {
    }
    freeMacroProcessor(processor);
    return 0;
}
