// What the list built-ins of formulas cost over long lists: counting with a
// category test, totalling a property and picking the last item, over lists
// of 2,500 to 20,000 items in sublists of 50. The times should grow linearly.
// Run: item_builtins_bench --benchmark_min_time=0.05

#include "expr/expr_eval.h"
#include "expr/symbol_table.h"
#include "items/item_builtins.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kPerSublist = 50;

// The sheet owns the records; first only points into its list, to the item the formulas are
// evaluated for.
struct BenchSheet {
    CharacterSheet sheet;
    ItemRecord* first = nullptr;
};

// Odd numbers also get the category Odd, so a test for it matches 25 of the 50 items in a sublist.
// The value runs from 0 to 19 and starts over: item 45 gets 5. The caller links the item into its
// sublist.
std::unique_ptr<ItemRecord> makeItem(CharacterSheet& sheet, ItemRecord* parent, int number) {
    auto item = std::make_unique<ItemRecord>();
    item->sheet = &sheet;
    item->parent = parent;
    item->name = "Item " + std::to_string(number);
    item->category = number % 2 ? "Tools;Odd" : "Tools";
    item->totalCost = 1.0;
    item->value = ExprValue(int32_t{number % 20});
    return item;
}

// Fills whole sublists, so a size that is not a multiple of 50 is rounded up: 4096 gives 82
// sublists with 4100 items. At least one item is needed, since the end of the function takes the
// first child of the first sublist.
void fillList(BenchSheet& bench, int items) {
    CharacterSheet& sheet = bench.sheet;
    sheet.symbols = createSymbolTable();
    sheet.symbols->owner = &sheet;
    SheetListRecord& list = sheet.lists[0];
    list.sheet = &sheet;
    list.name = "Gear";
    sheet.listCount = 1;
    // Points at the empty pointer where the next sublist goes, so appending never walks the list
    // and the setup stays linear.
    std::unique_ptr<ItemRecord>* sublistSlot = &list.firstItem;
    for (int first = 0; first < items; first += kPerSublist) {
        auto sublist = std::make_unique<ItemRecord>();
        sublist->kind = kItemKindSublist;
        sublist->sheet = &sheet;
        sublist->list = &list;
        std::unique_ptr<ItemRecord>* childSlot = &sublist->firstChild;
        for (int number = first; number < first + kPerSublist; ++number) {
            *childSlot = makeItem(sheet, sublist.get(), number);
            childSlot = &(*childSlot)->next;
        }
        *sublistSlot = std::move(sublist);
        // Taken only after the move, through the slot that now owns the sublist.
        sublistSlot = &(*sublistSlot)->next;
    }
    bench.first = list.firstItem->firstChild.get();
}

// Builds the list once, outside the timing, then evaluates the same formula text in each pass into
// a fresh value.
void runFormula(benchmark::State& state, const std::string& formula) {
    installItemBuiltins();
    BenchSheet bench;
    fillList(bench, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ExprValue value;
        evaluateForItem(bench.sheet.symbols.get(), bench.first, bench.first, formula, value);
        benchmark::DoNotOptimize(value);
    }
    // The size that the complexity fit of the registrations below sets the times against.
    state.SetComplexityN(state.range(0));
}

void countInCategory(benchmark::State& state) {
    runFormula(state, "countitems('Gear:Odd', 0, 0, 0)");
}
void totalOfAProperty(benchmark::State& state) {
    runFormula(state, "totalitemvalues('Gear', 'level')");
}
// The position is written into the formula from the size, so it moves further down as the list
// grows.
void lastItemByPosition(benchmark::State& state) {
    runFormula(state, "listiteminfo('Gear', " + std::to_string(state.range(0)) + ", '@name@')");
}

// Between the two ends the range takes the powers of two, so the sizes are 2500, 4096, 8192, 16384
// and 20000. The fit reports a linear coefficient and how far the times stray from it.
BENCHMARK(countInCategory)->RangeMultiplier(2)->Range(2500, 20000)->Complexity(benchmark::oN);
BENCHMARK(totalOfAProperty)->RangeMultiplier(2)->Range(2500, 20000)->Complexity(benchmark::oN);
BENCHMARK(lastItemByPosition)->RangeMultiplier(2)->Range(2500, 20000)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
