// Reads the input as a data sheet into a game system that already holds a
// loaded data sheet, as it stands and in the binary form (behind the binary
// magic). Nothing may crash, leak or touch freed memory, and a failed read
// must leave the game system as it was.

#include "core/host.h"
#include "core/source_files.h"
#include "datasheets/data_sheet_reader.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_reader.h"
#include "valuation/sheet_release.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

bool readBytes(const std::string& bytes) {
    MemoryFileTarget input(bytes);
    CharacterSheet record;
    record.kind = kSheetDataSheet;
    record.title = "fuzz.cds";
    KeywordFileContext recordContext;
    recordContext.file = &input;
    int32_t serial = 0;
    int32_t level = 0;
    const bool read = readDataSheet(record, recordContext, gameSystemList, serial, true, level);
    freeCharacterSheetData(record);
    return read;
}

std::size_t itemCount(const GameSystemRecord& gameSystem) {
    std::size_t count = 0;
    for (const DataSheetCategory& category : gameSystem.categories)
        for (const ItemRecord* item = category.firstItem.get(); item; item = item->next.get())
            ++count;
    return count;
}

void readOnTopOfBase(const std::string& bytes) {
    const std::string base = "\"Data Sheet file v. 1\" gamesystem Fuzz define var base \"1\" end "
                             "cat Things item Rope cost 1 item Torch cost 2 end end\n";
    if (!readBytes(base))
        std::abort();
    GameSystemRecord* gameSystem = findOrAddGameSystem("Fuzz", gameSystemList);
    const std::size_t items = itemCount(*gameSystem);
    const std::size_t defines = gameSystem->defines.size();
    if (!readBytes(bytes) &&
        (itemCount(*gameSystem) != items || gameSystem->defines.size() != defines))
        std::abort();
    freeAllGameSystems();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentHost silent;
    const HostInstallation installedHost(&silent);
    installCharacterSheetReader();
    setFileExistsCheck([](const std::string&) { return false; });
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    readOnTopOfBase(bytes);
    const char magic[] = {0x37, 0x57, 0x03, 0x05};
    readOnTopOfBase(std::string(magic, sizeof magic) + bytes);
    return 0;
}
