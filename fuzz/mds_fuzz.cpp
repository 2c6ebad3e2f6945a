// Reads the input as a macro data sheet, alone and merged into a document
// that already holds one. Nothing may crash, leak or touch freed memory, and
// what a read gives must be written in a form that reads back the same.

#include "core/host.h"
#include "datasheets/data_sheet_reader.h"
#include "keywords/keyword_file_target.h"
#include "mds/macro_data_sheet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

bool readBytes(MacroDataSheet& document, const std::string& bytes, bool merge) {
    MemoryFileTarget input(bytes);
    KeywordFileContext context;
    context.file = &input;
    return readMacroDataSheet(document, context, merge);
}

std::string writeBytes(MacroDataSheet& document) {
    MemoryFileTarget output;
    KeywordFileContext context;
    context.file = &output;
    if (!writeMacroDataSheet(document, context))
        std::abort();
    return output.takeBytes();
}

// Written once, a document is in the writer's own form: reading and
// writing it again changes nothing.
void checkRoundTrip(MacroDataSheet& document) {
    const std::string written = writeBytes(document);
    MacroDataSheet back;
    if (!readBytes(back, written, false) || writeBytes(back) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentHost silent;
    const HostInstallation installedHost(&silent);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        MacroDataSheet document;
        if (readBytes(document, bytes, false))
            checkRoundTrip(document);
    }
    {
        MacroDataSheet document;
        const std::string base =
            "\"Macro Data Sheet file v. 1\" gamesystem Fuzz level 2\r\n"
            "$$define RATE 3\r\ncat Things\r\n\t$$item\tRope\r\n\tend\r\nend\r\n";
        if (!readBytes(document, base, false))
            std::abort();
        readBytes(document, bytes, true);
    }
    freeAllGameSystems();
    return 0;
}
