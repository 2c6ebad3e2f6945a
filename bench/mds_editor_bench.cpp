// How fast the macro data sheet editor opens a document and finds text: a
// generated file of 1,000 to 80,000 nodes (categories of sublists of macro
// calls, and one wide folder), opened with its calls resolved, then a search
// for a text that no node holds, which walks the whole document once and
// wraps back to its start. Time per node stays flat: t(80k)/t(20k) <= 4.5
// for opening, for finding and for both. Run: mds_editor_bench

#include "bench/cache_eviction.h"
#include "core/host.h"
#include "datasheets/data_sheet_reader.h"
#include "mds/mds_document.h"
#include "mds/mds_file.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

// A tenth of the nodes in one wide folder, the rest in categories of ten
// sublists of nine calls.
std::string generatedFile(int nodes) {
    std::string text = "\"Macro Data Sheet file v. 1\" \r\ngamesystem Bench \r\n"
                       "$$macro skill(name, var) {{item \"$(name)\" varname $(var) }}\r\n";
    const int wide = nodes / 10;
    text += "cat Wide \r\n";
    for (int i = 0; i < wide; ++i)
        text += "\t$$skill\tWide " + std::to_string(i) + "\tw" + std::to_string(i) + "\r\n";
    text += "\tend \r\n";
    int made = wide;
    for (int c = 0; made < nodes; ++c) {
        text += "cat C" + std::to_string(c) + " \r\n";
        for (int s = 0; s < 10 && made < nodes; ++s, ++made) {
            text += "\tsublist S" + std::to_string(s) + " \r\n\t\tmemlist \r\n";
            for (int m = 0; m < 9 && made < nodes; ++m, ++made)
                text += "\t\t$$skill\tSkill " + std::to_string(made) + "\tv" +
                        std::to_string(made) + "\r\n";
            text += "\t\tend \r\n";
        }
        text += "\tend \r\n";
    }
    return text + "end \r\n";
}

// glibc merges the small blocks a closed document gave back only at the
// next large request, which would bill the close to the next open: a large
// request here has them merged outside the timing.
void settleFreedMemory() {
    void* volatile block = std::malloc(64 * 1024);
    std::free(block);
}

// Starting in the middle of the wide folder: the search climbs out of it,
// walks everything and wraps back.
MdsNode* findFromMiddle(MacroDataSheet& document) {
    MdsFolderNode& wide = *document.categories[0];
    return findNextMatch(document, *wide.children[wide.children.size() / 2], "no such text");
}

// Opens the generated file once per pass, then runs the step on it.
template <typename Step>
void openPasses(benchmark::State& state, Step step) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    const std::string text = generatedFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto opened = std::make_unique<MacroDataSheet>();
        if (!readMacroDataSheetBytes(*opened, text, false)) {
            state.SkipWithError("read failed");
            break;
        }
        step(*opened);
        // Closing the document is not part of opening it.
        state.PauseTiming();
        opened.reset();
        settleFreedMemory();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    freeAllGameSystems();
}

void openDocument(benchmark::State& state) {
    openPasses(state, [](MacroDataSheet&) {});
}

void openAndFindThroughAll(benchmark::State& state) {
    openPasses(state, [](MacroDataSheet& document) {
        benchmark::DoNotOptimize(findFromMiddle(document));
    });
}

// The search alone, over a document opened once: warm, as left by the pass
// before, or from memory.
void findPasses(benchmark::State& state, bool fromMemory) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    MacroDataSheet document;
    if (!readMacroDataSheetBytes(document, generatedFile(static_cast<int>(state.range(0))), false))
        state.SkipWithError("read failed");
    for (auto _ : state) {
        if (fromMemory) {
            state.PauseTiming();
            evictCaches();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(findFromMiddle(document));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    freeAllGameSystems();
}

void findThroughAll(benchmark::State& state) {
    findPasses(state, false);
}

void findThroughAllFromMemory(benchmark::State& state) {
    findPasses(state, true);
}

// Every size gets the same passes, so that no size runs on a heap or cache
// warmed by more passes than another; the median run is reported.
void sameRunsForEverySize(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1000)
        ->Arg(20000)
        ->Arg(80000)
        ->Iterations(8)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(findThroughAll)->Apply(sameRunsForEverySize);
BENCHMARK(findThroughAllFromMemory)->Apply(sameRunsForEverySize);
BENCHMARK(openDocument)->Apply(sameRunsForEverySize);
BENCHMARK(openAndFindThroughAll)->Apply(sameRunsForEverySize);

BENCHMARK_MAIN();
