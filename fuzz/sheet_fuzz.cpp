// Reads the input as a whole character sheet, as it stands and in the binary
// form (behind the binary magic), and writes whatever was read back out in
// both forms. Nothing may crash, leak or touch freed memory, whether the read
// succeeds or fails half way.

#include "core/host.h"
#include "core/source_files.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

void readAndWrite(const std::string& bytes) {
    CharacterSheet sheet;
    MemoryFileTarget input(bytes);
    sheet.title = "fuzz.chr";
    KeywordFileContext sheetContext;
    sheetContext.file = &input;
    const bool read = readCharacterSheet(sheet, sheetContext, 0, true);
    if (read) {
        for (bool binary : {false, true}) {
            MemoryFileTarget output;
            KeywordFileContext outputContext;
            outputContext.file = &output;
            outputContext.binary = binary;
            writeCharacterSheet(sheet, outputContext);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentHost silent;
    const HostInstallation installedHost(&silent);
    setFileExistsCheck([](const std::string&) { return false; });
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    readAndWrite(bytes);
    const char magic[] = {0x37, 0x57, 0x03, 0x05};
    readAndWrite(std::string(magic, sizeof magic) + bytes);
    gameSystemList.clear();
    return 0;
}
