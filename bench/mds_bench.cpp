// How fast macro data sheets read and write: a generated file of 1,000 to
// 80,000 nodes, half of them categories holding one macro call, half the
// sublists of one category (the shapes whose look-ups by name would grow
// with the square of a careless reader's work). Time per node stays flat.
// Run: mds_bench --benchmark_min_time=0.05

#include "core/host.h"
#include "datasheets/data_sheet_reader.h"
#include "keywords/keyword_file_target.h"
#include "mds/macro_data_sheet.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

std::string generatedFile(int nodes) {
    std::string text = "\"Macro Data Sheet file v. 1\" \r\ngamesystem Bench \r\n";
    for (int i = 0; i < nodes / 2; ++i)
        text += "cat C" + std::to_string(i) + " \r\n\t$$skill\tSkill " + std::to_string(i) + "\tv" +
                std::to_string(i) + "\tCraft\t2\r\n\tend \r\n";
    text += "cat Wide \r\n";
    for (int i = 0; i < nodes / 2; ++i)
        text += "\tsublist S" + std::to_string(i) + " \r\n\t\tmemlist \r\n\t\tend \r\n";
    return text + "\tend \r\nend \r\n";
}

bool readText(MacroDataSheet& document, const std::string& text) {
    MemoryFileTarget input(text);
    KeywordFileContext context;
    context.file = &input;
    return readMacroDataSheet(document, context, false);
}

void readMds(benchmark::State& state) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    const std::string text = generatedFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        MacroDataSheet document;
        if (!readText(document, text))
            state.SkipWithError("read failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    freeAllGameSystems();
}

void writeMds(benchmark::State& state) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    MacroDataSheet document;
    readText(document, generatedFile(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        MemoryFileTarget output;
        KeywordFileContext context;
        context.file = &output;
        benchmark::DoNotOptimize(writeMacroDataSheet(document, context));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    freeAllGameSystems();
}

} // namespace

BENCHMARK(readMds)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(writeMds)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
