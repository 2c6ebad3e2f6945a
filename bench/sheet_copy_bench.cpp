// How long converting a large character sheet into a fresh sheet from its
// template takes: 12 lists holding 1,000 to 80,000 items in all, some in
// sublists, each item with a variable, a level, a cost formula and an
// option. Converting should grow linearly with the item count and cost at
// most three times reading plus writing the same sheet.
// Run: sheet_copy_bench --benchmark_min_time=0.05

#include "core/messages.h"
#include "scripts/sheet_conversion.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"
#include "valuation/sheet_release.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr int kLists = 12;

class SilentPresenter : public MessagePresenter {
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
    std::string text = "\"Character Sheet file v. 1\"\ngamesystem Bench sheettype Character "
                       "version 253 level 1 maxAttempts 20 rounding 0\n";
    int number = 0;
    for (int list = 0; list < kLists; ++list) {
        const int count = items / kLists + (list < items % kLists ? 1 : 0);
        text += "list List" + std::to_string(list) + " var total" + std::to_string(list) + " 0\n";
        for (int i = 0; i < count;) {
            if (i % 10 == 0 && i + 5 <= count) {
                text += "sublist Group" + std::to_string(number++) + " memlist\n";
                for (int child = 0; child < 4; ++child, ++number)
                    text += " " + itemLine(number);
                text += "end\n";
                i += 5;
            } else {
                text += itemLine(number++);
                ++i;
            }
        }
        text += "end\n";
    }
    return text + "end\n";
}

std::unique_ptr<CharacterSheet> readSheet(const std::string& bytes) {
    auto sheet = std::make_unique<CharacterSheet>();
    MemoryFileTarget target(bytes);
    sheet->title = "bench.chr";
    KeywordFileContext context;
    context.file = &target;
    if (!readCharacterSheetFile(*sheet, context))
        return nullptr;
    return sheet;
}

std::string writeSheet(CharacterSheet& sheet) {
    MemoryFileTarget target;
    KeywordFileContext context;
    context.file = &target;
    writeCharacterSheet(sheet, context);
    return target.takeBytes();
}

void BM_ConvertSheet(benchmark::State& state) {
    SilentPresenter presenter;
    MessagePresenter* previous = setMessagePresenter(&presenter);
    const std::string templateText = generatedSheet(0);
    std::unique_ptr<CharacterSheet> old =
        readSheet(generatedSheet(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        std::unique_ptr<CharacterSheet> fresh = readSheet(templateText);
        if (!fresh || fillConvertedSheet(*old, *fresh, "") != ConversionOutcome::kCopied)
            state.SkipWithError("conversion failed");
        freeCharacterSheetData(*fresh);
    }
    freeCharacterSheetData(*old);
    setMessagePresenter(previous);
    state.SetComplexityN(state.range(0));
}

void BM_ReadAndWriteSheet(benchmark::State& state) {
    SilentPresenter presenter;
    MessagePresenter* previous = setMessagePresenter(&presenter);
    const std::string text = generatedSheet(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<CharacterSheet> sheet = readSheet(text);
        benchmark::DoNotOptimize(writeSheet(*sheet));
        freeCharacterSheetData(*sheet);
    }
    setMessagePresenter(previous);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ConvertSheet)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWriteSheet)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
