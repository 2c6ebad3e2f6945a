// What drawing every line of a long list costs in text: a list of 5,000
// items in sublists of 50, shown through an alternate format that takes in
// each item's own format ("$!") and one of its options, with the format
// chosen and expanded anew for each line as a paint does.
// Run: line_format_bench --benchmark_min_time=0.05

#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "valuation/line_format.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 5000;
constexpr int kPerSublist = 50;

// The sheet owns all records; list and lines only point into it and are valid as long as it lives.
struct BenchList {
    CharacterSheet sheet;
    SheetListRecord* list = nullptr;
    std::vector<ItemRecord*> lines; // every record, in the order of its lines
};

// Varies the texts from item to item: number 45 costs 11.25, has the value 5 and a Weight of "3
// lb", and as a multiple of 3 also gets a format of its own. Parent and depth are left to
// fillList.
std::unique_ptr<ItemRecord> makeItem(BenchList& bench, int number) {
    auto item = std::make_unique<ItemRecord>();
    item->sheet = &bench.sheet;
    item->name = "Item " + std::to_string(number);
    item->editExtras().className = "Gear";
    item->category = "Tools;*Hidden;Camp";
    item->costFormula = "x*2";
    item->totalCost = number * 0.25;
    item->value = ExprValue(int32_t{number % 20});
    item->editExtras().options = std::make_unique<OptionRecord>();
    item->extras().options->kind = kOptionText;
    item->extras().options->name = "Weight";
    item->extras().options->value = std::to_string(number % 7) + " lb";
    // A third of the items have their own format for "$!" to take in; the others have none, so
    // both cases are formatted.
    if (number % 3 == 0)
        item->editExtras().altFormats.push_back({"", "^l (^t)", ""});
    return item;
}

// Builds 100 sublists of 50 items and notes each record in bench.lines as it is made: the sublist
// first, then its children, which is the order the lines have on screen.
void fillList(BenchList& bench) {
    bench.sheet.symbols = createSymbolTable();
    bench.list = &bench.sheet.lists[0];
    bench.list->sheet = &bench.sheet;
    bench.sheet.listCount = 1;
    bench.list->altFormats.push_back({"Plain", "%0ln%-5rc", ""});
    bench.list->altFormats.push_back({"Detail", "$!%30lo'Weight'%-10rv%-5rc", "Name"});
    // Counts from 1, so this picks Detail, the format with "$!" and the Weight option.
    bench.list->altFormat = 2;
    std::unique_ptr<ItemRecord>* sublistSlot = &bench.list->firstItem;
    for (int first = 0; first < kItems; first += kPerSublist) {
        auto sublist = std::make_unique<ItemRecord>();
        sublist->kind = kItemKindSublist;
        sublist->flags = kItemOpen;
        sublist->sheet = &bench.sheet;
        sublist->list = bench.list;
        sublist->name = "Pack " + std::to_string(first / kPerSublist);
        // The pointer stays good after the move below, which hands over ownership but leaves the
        // record where it is.
        bench.lines.push_back(sublist.get());
        std::unique_ptr<ItemRecord>* childSlot = &sublist->firstChild;
        for (int number = first; number < first + kPerSublist; ++number) {
            *childSlot = makeItem(bench, number);
            (*childSlot)->parent = sublist.get();
            (*childSlot)->depth = 1;
            bench.lines.push_back(childSlot->get());
            // Moves on to the next pointer of the item just linked, so the following item is
            // appended without a walk.
            childSlot = &(*childSlot)->next;
        }
        *sublistSlot = std::move(sublist);
        sublistSlot = &(*sublistSlot)->next;
    }
}

// Formats all 5,100 lines in each pass, the 100 sublist lines among them. The sheet is built once,
// before the timing.
void formatEveryLine(benchmark::State& state) {
    BenchList bench;
    fillList(bench);
    const LineRect rect{20, 0, 620, 16};
    // Columns and text are declared outside the loop, so memory they already hold can serve the
    // next line.
    std::vector<LineColumn> columns;
    std::string text;
    for (auto _ : state) {
        std::size_t characters = 0;
        for (ItemRecord* item : bench.lines) {
            // Chosen again for every line, since it depends on the item; keeping it from one line
            // to the next would leave out part of the cost measured here.
            std::string format = chooseLineFormat(*item, false);
            formatListLine(&bench.sheet, nullptr, item, columns, format, text, rect, 7, false);
            characters += text.size();
        }
        // Uses the sum of the text lengths, so that the compiler cannot drop the work as having no
        // result.
        benchmark::DoNotOptimize(characters);
    }
    // Counts lines rather than passes, so the rate reported is lines per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bench.lines.size()));
}
BENCHMARK(formatEveryLine)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
