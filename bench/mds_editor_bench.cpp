// How fast the macro data sheet editor opens a document and finds text: a
// generated file of 1,000 to 80,000 nodes (categories of sublists of macro
// calls, and one wide folder), opened with its calls resolved, then a search
// for a text that no node holds, which walks the whole document once and
// wraps back to its start. Time per node stays flat.
// Run: mds_editor_bench --benchmark_min_time=0.05

#include "core/messages.h"
#include "datasheets/data_sheet_reader.h"
#include "datasheets/mds_document.h"
#include "datasheets/mds_file.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

class SilentPresenter : public MessagePresenter {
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

void openAndFindThroughAll(benchmark::State& state) {
    SilentPresenter silent;
    setMessagePresenter(&silent);
    const std::string text = generatedFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto opened = std::make_unique<MacroDataSheet>();
        MacroDataSheet& document = *opened;
        if (!readMacroDataSheetBytes(document, text, false)) {
            state.SkipWithError("read failed");
            break;
        }
        // Starting in the middle of the wide folder: the search climbs out of
        // it, walks everything and wraps back.
        MdsNode& start =
            *document.categories[0]->children[document.categories[0]->children.size() / 2];
        benchmark::DoNotOptimize(findNextMatch(document, start, "no such text"));
        // Closing the document is not part of opening it.
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    freeAllGameSystems();
    setMessagePresenter(nullptr);
}

// The search alone, over a document opened once.
void findThroughAll(benchmark::State& state) {
    SilentPresenter silent;
    setMessagePresenter(&silent);
    MacroDataSheet document;
    if (!readMacroDataSheetBytes(document, generatedFile(static_cast<int>(state.range(0))), false))
        state.SkipWithError("read failed");
    for (auto _ : state) {
        MdsNode& start =
            *document.categories[0]->children[document.categories[0]->children.size() / 2];
        benchmark::DoNotOptimize(findNextMatch(document, start, "no such text"));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    freeAllGameSystems();
    setMessagePresenter(nullptr);
}

} // namespace

BENCHMARK(findThroughAll)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(openAndFindThroughAll)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
