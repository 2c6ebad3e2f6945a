// How fast a data sheet opens for editing and saves: a generated text data
// sheet of 1,000 to 80,000 items in 20 categories (every tenth item a
// sublist of five) read into its own tree, the tree shown with every
// category open, and the document written back; reading alone into a game
// system runs beside them for comparison.
// Run: data_sheet_editing_bench --benchmark_min_time=0.05

#include "core/host.h"
#include "datasheets/data_sheet_document.h"
#include "datasheets/data_sheet_reader.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "tests/support/list_box_lines.h"
#include "valuation/item_list_lines.h"
#include "valuation/sheet_release.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Times three paths over the same kind of generated text: a plain read into a game system list, a
// read into an editing document whose tree then fills a list box, and the writing of such a
// document to bytes. The text is generated before each timing loop, so making it is not timed. The
// document owns the tree that the list box shows, so forgetItemListBox is given the tree before
// the document goes. When a read fails, the host's last message becomes the error reported.
constexpr int kCategories = 20;

// Keeps the last message, for the error a failed run reports.
class SilentHost : public Host {
  public:
    // Answers at once, so a message cannot hold up a run. Each message replaces the one before,
    // and last stays empty when none came.
    int present(const MessageRequest& request) override {
        last = request.text;
        return kAnswerOk;
    }
    std::string last;
};

// The window's list box without the window.
class LineListBox : public ListBoxLines {
  public:
    int currentLine() const override { return 0; }
    void select(int) override {}
    int topLine() const override { return 0; }
    void setTopLine(int) override {}
    int clientHeight() const override { return 400; }
    int lineHeight() const override { return 16; }
    void setRedraw(bool) override {}
};

std::string generatedTextSheet(int items) {
    std::string text = "\"Data Sheet file v. 1\"\ngamesystem Bench title \"Bench\" version 253 "
                       "level 1\n";
    int number = 0;
    for (int category = 0; category < kCategories; ++category) {
        const std::string name = "Cat" + std::to_string(category);
        text += "cat " + name + " sort 1\n";
        for (int i = 0; i < items / kCategories; ++i, ++number) {
            // Built before the sublist below moves number on. At number 0 this is Thing 0, the
            // children are Part 0 to Part 4, and the next round makes Thing 6.
            const std::string item = "item \"Thing " + std::to_string(number) + "\" cat " + name +
                                     " class C" + std::to_string(number % 13) + " cost " +
                                     std::to_string(number % 40) + "\n";
            // A sublist uses six places: its five children and the item written after it, which
            // the loop's own step counts. The second test keeps all six inside the category: of 50
            // places, the last sublist starts at 40 and uses 40 to 45.
            if (i % 10 == 0 && i + 6 <= items / kCategories) {
                text += "sublist \"Group " + std::to_string(number) + "\" memlist\n";
                for (int child = 0; child < 5; ++child, ++i, ++number)
                    text +=
                        "  item \"Part " + std::to_string(number) + "\" cat " + name + " cost 1\n";
                text += "end\n";
            }
            text += item;
        }
        text += "end\n";
    }
    return text + "end\n";
}

// Opening in the window: the read for editing, then the tree with every
// category open.
bool openForEditing(DataSheetDocument& document, LineListBox& lines, const std::string& text) {
    document.fileTitle = "bench.cds";
    if (!readDataSheetForEditing(document, text))
        return false;
    fillItemListBox(lines, document.topLevel.get(), {}, {});
    // The line is read when a category's turn comes, after those before it were opened, since
    // their items take up lines above it.
    for (ItemRecord* category = document.topLevel.get(); category; category = category->next.get())
        toggleSublistOpen(lines, category->line, *category, {}, {});
    return true;
}

void readingAlone(benchmark::State& state) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    const std::string text = generatedTextSheet(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Made and freed outside the timing, as the document of the window is.
        state.PauseTiming();
        auto list = std::make_unique<GameSystemList>();
        auto record = std::make_unique<CharacterSheet>();
        record->kind = kSheetDataSheet;
        record->title = "bench.cds";
        // The context holds a pointer to target, so target has to outlive the read.
        MemoryFileTarget target(text);
        KeywordFileContext context;
        context.file = &target;
        int32_t serial = 0;
        int32_t level = 0;
        state.ResumeTiming();
        const bool read = readDataSheet(*record, context, *list, serial, false, level);
        state.PauseTiming();
        if (!read) {
            state.SkipWithError(silent.last.c_str());
            break;
        }
        // The sheet's data goes before the game systems it was read into, and their contents
        // before the list that holds them.
        freeCharacterSheetData(*record);
        for (auto& gameSystem : *list)
            freeGameSystemContents(*gameSystem);
        record.reset();
        list.reset();
        state.ResumeTiming();
    }
}

void openInWindow(benchmark::State& state) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    const std::string text = generatedTextSheet(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto document = std::make_unique<DataSheetDocument>();
        LineListBox lines;
        const bool opened = openForEditing(*document, lines, text);
        state.PauseTiming();
        state.counters["lines"] = static_cast<double>(lines.count());
        if (!opened) {
            state.SkipWithError(silent.last.c_str());
            break;
        }
        forgetItemListBox(document->topLevel.get());
        document.reset();
        state.ResumeTiming();
    }
}

void saveFromWindow(benchmark::State& state) {
    SilentHost silent;
    const HostInstallation installedHost(&silent);
    const std::string text = generatedTextSheet(static_cast<int>(state.range(0)));
    DataSheetDocument document;
    LineListBox lines;
    // Opened once, outside the timing. Nothing edits the document between writes, so each
    // iteration writes the same tree.
    if (!openForEditing(document, lines, text)) {
        state.SkipWithError(silent.last.c_str());
        return;
    }
    for (auto _ : state) {
        std::string bytes;
        if (!writeDataSheetBytes(document, false, bytes))
            state.SkipWithError("the data sheet was not written");
        benchmark::DoNotOptimize(bytes.data());
    }
    forgetItemListBox(document.topLevel.get());
}

} // namespace

// The sizes divide evenly by 20, into 50, 1,000 and 4,000 places a category; a remainder would be
// dropped. The three benchmarks share them, so their times can be set side by side.
BENCHMARK(readingAlone)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->ArgName("items")
    ->MinWarmUpTime(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(openInWindow)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->ArgName("items")
    ->MinWarmUpTime(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(saveFromWindow)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->ArgName("items")
    ->MinWarmUpTime(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
