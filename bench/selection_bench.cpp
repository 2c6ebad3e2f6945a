// What the item selection window costs on a large data sheet: a category of
// 20,000 items in 200 sublists of 100, filled into a list box as the window
// does (the tree with every sublist open, and the alphabetical list), and
// Find looking for an item near the end of the category from its first line.
// Run: selection_bench --benchmark_min_time=0.05

#include "items/item_finder.h"
#include "itemtree/item_list_box.h"
#include "sheet/item_record.h"
#include "tests/items/selection_fixture.h"
#include "valuation/item_list_lines.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSublists = 200;
constexpr int kPerSublist = 100;

// The category: sublists "Group n", each of items "Item n-m".
std::unique_ptr<ItemRecord> makeCategory(bool open) {
    std::unique_ptr<ItemRecord> first;
    std::unique_ptr<ItemRecord>* sublistSlot = &first;
    for (int s = 0; s < kSublists; ++s) {
        auto sublist = std::make_unique<ItemRecord>();
        sublist->kind = kItemKindSublist;
        sublist->name = "Group " + std::to_string(s);
        if (open)
            sublist->flags |= kItemOpen;
        std::unique_ptr<ItemRecord>* itemSlot = &sublist->firstChild;
        for (int i = 0; i < kPerSublist; ++i) {
            auto item = std::make_unique<ItemRecord>();
            item->name = "Item " + std::to_string(s) + "-" + std::to_string(i);
            item->category = "Gear;Tools";
            item->parent = sublist.get();
            item->depth = 1;
            *itemSlot = std::move(item);
            itemSlot = &(*itemSlot)->next;
        }
        *sublistSlot = std::move(sublist);
        sublistSlot = &(*sublistSlot)->next;
    }
    return first;
}

void BM_FillTree(benchmark::State& state) {
    std::unique_ptr<ItemRecord> category = makeCategory(true);
    FakeSelectionListBox box;
    for (auto _ : state) {
        box.lines.clear();
        box.current = -1;
        fillItemListBox(box, category.get(), {}, {});
        benchmark::DoNotOptimize(box.count());
    }
    state.SetItemsProcessed(state.iterations() * kSublists * (kPerSublist + 1));
}
BENCHMARK(BM_FillTree)->Unit(benchmark::kMillisecond);

void BM_FillAlphabetical(benchmark::State& state) {
    std::unique_ptr<ItemRecord> category = makeCategory(false);
    FakeSelectionListBox box;
    for (auto _ : state) {
        box.lines.clear();
        box.current = -1;
        fillFlatItemListBox(box, category.get(), {}, "Tools");
        benchmark::DoNotOptimize(box.count());
    }
    state.SetItemsProcessed(state.iterations() * kSublists * kPerSublist);
}
BENCHMARK(BM_FillAlphabetical)->Unit(benchmark::kMillisecond);

// Find from the first line to an item in the last, closed sublist: the walk
// passes every item, then opens the sublist.
void BM_FindInClosedSublists(benchmark::State& state) {
    std::unique_ptr<ItemRecord> category = makeCategory(false);
    FakeSelectionListBox box;
    const std::string target = "item " + std::to_string(kSublists - 1) + "-50";
    for (auto _ : state) {
        state.PauseTiming();
        for (ItemRecord* sublist = category.get(); sublist; sublist = sublist->next.get())
            sublist->flags &= ~kItemOpen;
        box.lines.clear();
        box.current = -1;
        fillItemListBox(box, category.get(), {}, {});
        state.ResumeTiming();
        ItemFinder finder(nullptr, box, category.get(), {}, {}, false);
        benchmark::DoNotOptimize(finder.findItem(target));
    }
    state.SetItemsProcessed(state.iterations() * kSublists * kPerSublist);
}
BENCHMARK(BM_FindInClosedSublists)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
