// How long a large character sheet takes to open, recalculate, save and close: 12
// lists holding 1,000 to 80,000 items in all, each with its own variable, a
// level and a cost formula of x, some in sublists. Reading, recalculating and closing
// should grow linearly with the item count.
// Run: sheet_bench --benchmark_min_time=0.05

#include "bench/sheet_in_memory.h"
#include "core/host.h"
#include "sheet/game_systems.h"
#include "valuation/recalculation.h"
#include "valuation/sheet_release.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr int kWrittenItems = 5000;

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

std::string itemLine(int number, const char* formula, int level) {
    const std::string n = std::to_string(number);
    return "item Skill" + n + " varname v" + n + " cat Skills formula \"" + formula +
           "\" level \"" + std::to_string(level) + "\" checkexp \"x<=20\"\n";
}

std::string generatedSheet(int items) {
    return "\"Character Sheet file v. 1\"\ngamesystem Bench sheettype Character "
           "help bench.hlp version 253 level 1 maxAttempts 20 rounding 0\n"
           "define\nvar base \"3\"\nend\n" +
           twelveGeneratedLists(items,
                                [](int number, bool inSublist) {
                                    return inSublist ? itemLine(number, "x*2", number % 7 + 1)
                                                     : itemLine(number, "x*3+base", number % 9 + 1);
                                }) +
           "end\n";
}

void readGeneratedSheet(benchmark::State& state) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    const std::string text = generatedSheet(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto sheet = readSheetInMemory(text);
        if (!sheet)
            state.SkipWithError("the generated sheet did not read");
        benchmark::DoNotOptimize(sheet);
        // Closing has a benchmark of its own.
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    gameSystemList.clear();
}

// One list of 200,000 items with a level and a cost each. Items of their
// own variable are not in it: binding each of those still visits the whole
// list for dependants.
std::string longListSheet() {
    std::string text = "\"Character Sheet file v. 1\"\ngamesystem Bench sheettype Character "
                       "help bench.hlp version 253 level 1\nlist Long var longTotal 0\n";
    for (int i = 0; i < 200000; ++i)
        text += "item I" + std::to_string(i) + " level \"" + std::to_string(i % 9 + 1) +
                "\" cost " + std::to_string(i % 5 + 1) + "\n";
    return text + "end\nend\n";
}

void readLongList(benchmark::State& state) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    const std::string text = longListSheet();
    for (auto _ : state) {
        auto sheet = readSheetInMemory(text);
        if (!sheet)
            state.SkipWithError("the long list did not read");
        benchmark::DoNotOptimize(sheet);
    }
    state.SetItemsProcessed(state.iterations() * 200000);
    gameSystemList.clear();
}

void recalculateGeneratedSheet(benchmark::State& state) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    auto sheet = readSheetInMemory(generatedSheet(static_cast<int>(state.range(0))));
    if (!sheet) {
        state.SkipWithError("the generated sheet did not read");
        return;
    }
    for (auto _ : state)
        recalculateSheet(*sheet);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    sheet.reset();
    gameSystemList.clear();
}

// Closing frees every item variable; all of them read "base", whose
// dependants list must not be walked once per item. A dozen closes, since
// each needs a read first.
void closeGeneratedSheet(benchmark::State& state) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    const std::string text = generatedSheet(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto sheet = readSheetInMemory(text);
        if (!sheet)
            state.SkipWithError("the generated sheet did not read");
        state.ResumeTiming();
        freeCharacterSheetData(*sheet);
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    gameSystemList.clear();
}

void writeGeneratedSheet(benchmark::State& state) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    auto sheet = readSheetInMemory(generatedSheet(kWrittenItems));
    if (!sheet) {
        state.SkipWithError("the generated sheet did not read");
        return;
    }
    const bool binary = state.range(0) != 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string written = writeSheetInMemory(*sheet, binary);
        bytes += written.size();
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    sheet.reset();
    gameSystemList.clear();
}

} // namespace

// Warmed up, so that every size is timed on a heap that has its pages: the
// large sizes run few iterations, and the first reads of a process spend
// most of their time taking fresh pages from the system.
BENCHMARK(readGeneratedSheet)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->ArgName("items")
    ->MinWarmUpTime(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(readLongList)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(recalculateGeneratedSheet)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->ArgName("items")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(closeGeneratedSheet)
    ->Arg(20000)
    ->Arg(80000)
    ->ArgName("items")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);
BENCHMARK(writeGeneratedSheet)->Arg(0)->Arg(1)->ArgName("binary")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
