// Loads any text as a filter file and runs it on a small sheet: it must end,
// within the run's bounds, whatever the text holds.

#include "core/host.h"
#include "expr/symbol_table.h"
#include "filters/filter_loader.h"
#include "filters/filter_run.h"
#include "filters/filters_seams.h"
#include "sheet/character_sheet.h"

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
    static const HostInstallation installedHost(&host);
    static bool installed = [] {
        installFiltersSeams();
        return true;
    }();
    (void)installed;
    CharacterSheet sheet;
    sheet.symbols = createSymbolTable();
    sheet.symbols->owner = &sheet;
    sheet.gameSystemName = "Emberfall";
    FilterFile filter;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Runaway filters end soon, so that the fuzzer tries many a second.
    FilterRunSettings settings;
    settings.limits.maxLines = 20'000;
    settings.limits.maxOutputBytes = 1 << 20;
    if (loadFilterText(&sheet, "fuzz.flt", text, filter))
        runLoadedFilter(&sheet, filter, false, settings);
    freeFilterFile(filter);
    return 0;
}
