// How fast the sample HTML filter writes the sample character with 1,000 to
// 80,000 skills (time should grow linearly with the items, output at 50 MB/s
// or more), and how fast the RTF reader reads a 10 MB document.
// Run: filter_bench --benchmark_min_time=0.05

#include "core/messages.h"
#include "filters/filter_loader.h"
#include "filters/filter_run.h"
#include "filters/filters_seams.h"
#include "filters/rtf_converter.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_reader.h"
#include "valuation/sheet_release.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

class SilentPresenter : public MessagePresenter {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

std::string readSample(const std::string& name) {
    std::ifstream file(std::string(VELL_SAMPLES_DIR) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The sample character with that many more skills, every fifth with an
// option.
std::string sheetWithSkills(int skills) {
    std::string text = readSample("tamsin.chr");
    std::string added;
    for (int i = 0; i < skills; ++i) {
        const std::string n = std::to_string(i);
        added += "item Skill" + n + " varname skill" + n + " cat Skills formula \"x*2\" level " +
                 std::to_string(i % 4 + 1) + " cost 4";
        if (i % 5 == 0)
            added += "\n  opt begin text Style Careful end end";
        added += "\n";
    }
    const std::string anchor = "sublist Lore";
    text.insert(text.find(anchor), added);
    return text;
}

void BM_HtmlFilter(benchmark::State& state) {
    SilentPresenter presenter;
    setMessagePresenter(&presenter);
    installFiltersSeams();
    gameSystemList.clear();
    MemoryFileTarget input(sheetWithSkills(static_cast<int>(state.range(0))));
    auto sheet = std::make_unique<CharacterSheet>();
    sheet->title = "tamsin.chr";
    KeywordFileContext context;
    context.file = &input;
    if (!readCharacterSheet(*sheet, context, 0, false)) {
        state.SkipWithError("the sheet does not read");
        return;
    }
    FilterFile filter;
    if (!loadFilterFile(sheet.get(), std::string(VELL_SAMPLES_DIR) + "/emberfall_html.flt", filter,
                        true)) {
        state.SkipWithError("the filter does not load");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::optional<std::string> output = runLoadedFilter(sheet.get(), filter, true);
        bytes += output ? output->size() : 0;
        benchmark::DoNotOptimize(output);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    freeFilterFile(filter);
    freeCharacterSheetData(*sheet);
    setMessagePresenter(nullptr);
}
BENCHMARK(BM_HtmlFilter)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// About 10 MB of paragraphs in several fonts and styles, with hex escapes
// and skipped groups.
std::string largeRtf() {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Courier New;}}"
                      "{\\info{\\title Bench}}\r\n";
    const std::string paragraph =
        "\\pard\\li720\\qj The \\b river\\b0  runs \\i past\\i0  the {\\f1\\fs20 mill} and "
        "the ferry, caf\\'e9 by caf\\'e9, {\\*\\bookmark hidden} under the bridge.\\par\r\n";
    while (rtf.size() < 10u << 20)
        rtf += paragraph;
    return rtf + "}";
}

void BM_RtfRead(benchmark::State& state) {
    const std::string rtf = largeRtf();
    for (auto _ : state) {
        RtfConverter converter;
        benchmark::DoNotOptimize(converter.parseRtf(rtf));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rtf.size()));
}
BENCHMARK(BM_RtfRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
