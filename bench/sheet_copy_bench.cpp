// How long converting a large character sheet into a fresh sheet from its
// template takes: 12 lists holding 1,000 to 80,000 items in all, some in
// sublists, each item with a variable, a level, a cost formula and an
// option. Converting should grow linearly with the item count and cost at
// most three times reading plus writing the same sheet.
// Run: sheet_copy_bench --benchmark_min_time=0.05

#include "bench/sheet_in_memory.h"
#include "core/host.h"
#include "scripts/sheet_conversion.h"
#include "valuation/sheet_release.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

std::string itemLine(int number) {
    const std::string n = std::to_string(number);
    return "item Skill" + n + " varname v" + n + " cat Skills formula \"x*3\" level \"" +
           std::to_string(number % 9 + 1) + "\" opt text Style Plain end\n";
}

// The sheet, or with items 0 its template.
std::string generatedSheet(int items) {
    return "\"Character Sheet file v. 1\"\ngamesystem Bench sheettype Character "
           "version 253 level 1 maxAttempts 20 rounding 0\n" +
           twelveGeneratedLists(items, [](int number, bool) { return itemLine(number); }) + "end\n";
}

void BM_ConvertSheet(benchmark::State& state) {
    SilentHost host;
    const HostInstallation installedHost(&host);
    const std::string templateText = generatedSheet(0);
    std::unique_ptr<CharacterSheet> old =
        readSheetInMemory(generatedSheet(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::unique_ptr<CharacterSheet> fresh = readSheetInMemory(templateText);
        if (!fresh || fillConvertedSheet(*old, *fresh, "") != ConversionOutcome::kCopied)
            state.SkipWithError("conversion failed");
        freeCharacterSheetData(*fresh);
    }
    freeCharacterSheetData(*old);
    state.SetComplexityN(state.range(0));
}

void BM_ReadAndWriteSheet(benchmark::State& state) {
    SilentHost host;
    const HostInstallation installedHost(&host);
    const std::string text = generatedSheet(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<CharacterSheet> sheet = readSheetInMemory(text);
        benchmark::DoNotOptimize(writeSheetInMemory(*sheet, false));
        freeCharacterSheetData(*sheet);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ConvertSheet)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWriteSheet)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
