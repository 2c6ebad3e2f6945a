// How fast data sheets load: a generated data sheet of 1,000 to 80,000 items in 20
// categories (with sublists, options and defines), read into the registry's
// game system in the text form (through the $$ preprocessor) and in the
// binary form written from it.
// Run: data_sheet_bench --benchmark_min_time=0.05

#include "core/messages.h"
#include "datasheets/data_sheet_format.h"
#include "datasheets/data_sheet_reader.h"
#include "datasheets/data_sheet_writer.h"
#include "items/sheet_release.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr int kCategories = 20;

class SilentPresenter : public MessagePresenter {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

std::string itemLine(int number, int category) {
    const std::string n = std::to_string(number);
    return "item \"Thing " + n + "\" varname t" + n + " cat \"Cat" + std::to_string(category) +
           ";Things\" class C" + std::to_string(number % 13) + " formula \"x*" +
           std::to_string(number % 5 + 1) + "\" level 1 cost " + std::to_string(number % 40) +
           " adj \"might+1\"\n";
}

std::string generatedTextSheet(int items) {
    std::string text = "\"Data Sheet file v. 1\"\ngamesystem Bench title \"Bench\" version 253 "
                       "level 1\ndefine\nvar base \"3\"\nfunc twice \"twice(a) a*2\"\nend\n";
    int number = 0;
    for (int category = 0; category < kCategories; ++category) {
        text += "cat Cat" + std::to_string(category) + " sort 1\n";
        const int count = items / kCategories;
        for (int i = 0; i < count;) {
            if (i % 50 == 0 && i + 11 <= count) {
                text += "sublist \"Group " + std::to_string(number++) + "\" memlist\n";
                for (int child = 0; child < 10; ++child)
                    text += " " + itemLine(number++, category);
                text += "end\n";
                i += 11;
            } else {
                text += itemLine(number++, category);
                ++i;
            }
        }
        text += "end\n";
    }
    return text + "options\nlist Grades\nbegin text Grade Fine end\nend\nend\nend\n";
}

int readInto(GameSystemList& list, const std::string& bytes, int32_t& serial) {
    MemoryFileTarget target(bytes);
    CharacterSheet record;
    record.kind = kSheetDataSheet;
    record.title = "bench.cds";
    KeywordFileContext recordContext;
    recordContext.file = &target;
    int32_t level = 0;
    const int result = readDataSheet(record, recordContext, list, serial, true, level);
    freeCharacterSheetData(record);
    return result;
}

std::string binaryForm(const std::string& text) {
    GameSystemList list;
    MemoryFileTarget input(text);
    CharacterSheet record;
    record.kind = kSheetDataSheet;
    record.title = "bench.cds";
    KeywordFileContext inputContext;
    inputContext.file = &input;
    int32_t serial = 0;
    int32_t level = 0;
    if (!readDataSheet(record, inputContext, list, serial, false, level))
        return {};
    std::unique_ptr<ItemRecord> categories;
    std::unique_ptr<ItemRecord>* end = &categories;
    for (DataSheetCategory& category : record.gameSystem->categories) {
        *end = std::make_unique<ItemRecord>();
        (*end)->kind = kItemKindSublist;
        (*end)->name = category.name;
        setItemSortMode(**end, category.sortMode);
        (*end)->firstChild = std::move(category.firstItem);
        end = &(*end)->next;
    }
    MemoryFileTarget output;
    KeywordFileContext outputContext;
    outputContext.file = &output;
    outputContext.binary = true;
    writeDataSheet(record, outputContext, DataSheetPageFormat{}, categories.get(),
                   *record.gameSystem);
    freeCharacterSheetData(record);
    for (auto& gameSystem : list)
        freeGameSystemContents(*gameSystem);
    return output.takeBytes();
}

void loadDataSheet(benchmark::State& state, bool binary) {
    SilentPresenter silent;
    MessagePresenter* previous = setMessagePresenter(&silent);
    const int items = static_cast<int>(state.range(0));
    const std::string text = generatedTextSheet(items);
    const std::string bytes = binary ? binaryForm(text) : text;
    for (auto _ : state) {
        GameSystemList list;
        int32_t serial = 0;
        if (readInto(list, bytes, serial) != 1)
            state.SkipWithError("the data sheet did not load");
        state.PauseTiming();
        for (auto& gameSystem : list)
            freeGameSystemContents(*gameSystem);
        state.ResumeTiming();
    }
    state.counters["items/s"] = benchmark::Counter(static_cast<double>(items),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bytes.size()));
    setMessagePresenter(previous);
}

void textDataSheet(benchmark::State& state) {
    loadDataSheet(state, false);
}
void binaryDataSheet(benchmark::State& state) {
    loadDataSheet(state, true);
}

} // namespace

BENCHMARK(textDataSheet)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->ArgName("items")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(binaryDataSheet)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->ArgName("items")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
