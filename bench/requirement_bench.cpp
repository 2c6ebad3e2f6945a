// What checking the requirements of every item of a sheet costs: 5,000
// items in two lists, in sublists of 50, with requirement texts that name
// items, compare values and options, count items and categories, evaluate an
// expression, and exclude other items. The whole-sheet check shares counts
// between items through one session; a single check runs without one.
// Run: requirement_bench --benchmark_min_time=0.05

#include "expr/symbol_table.h"
#include "rules/requirement_evaluation.h"
#include "rules/requirement_session.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Items are numbered through both lists: 0 to 3999 go into the first list and 4000 to 4999 into
// the second, so "Item 4017" in the requirement texts names an item that exists.
constexpr int kItems = 5000;
constexpr int kSkills = 4000;
constexpr int kPerSublist = 50;

const char* const kCategories[] = {"Combat", "Craft", "Lore;Social", "Magic"};

// One text of each form, taken in turn.
const char* const kRequirements[] = {
    "",
    "Skill 12",
    "Skills:Skill 7>=3",
    "#2,Skills:Combat",
    "Skill 5|Skill 6~#3,2,Skills>=1",
    "Gear:Item 4017@@Quality>=2",
    "$1+1",
    "!Skill 99",
    "!#400,Skills:Magic",
    "#10,Gear<5;Skill 1",
};

// The sheet owns the items through its lists. The pointers here only borrow them, in number order
// and without the sublists, so items[n] is item number n.
struct BenchSheet {
    CharacterSheet sheet;
    std::vector<ItemRecord*> items;
};

// Returns an item not yet linked to a parent or neighbour, which is left to fillList. The pointer
// kept in bench.items stays good because moving the unique_ptr does not move the record.
std::unique_ptr<ItemRecord> makeItem(BenchSheet& bench, SheetListRecord& list, int number) {
    auto item = std::make_unique<ItemRecord>();
    item->sheet = &bench.sheet;
    item->name = (&list == &bench.sheet.lists[0] ? "Skill " : "Item ") + std::to_string(number);
    item->category = kCategories[number % 4];
    item->value = ExprValue(int32_t{number % 20});
    item->totalCost = number % 9;
    // Text and category both follow from the number, so their pairing repeats every 20 items. Item
    // 4017 takes text 7, "!Skill 99", and its Quality is 4017 % 5 = 2, just the value that text 5
    // compares it with.
    item->requirement = kRequirements[number % std::size(kRequirements)];
    item->editExtras().options = std::make_unique<OptionRecord>();
    item->extras().options->kind = kOptionText;
    item->extras().options->name = "Quality";
    item->extras().options->value = std::to_string(number % 5);
    bench.items.push_back(item.get());
    return item;
}

// Adds the numbers from first up to but not including last, in sublists of 50: 80 of them for the
// skills, 20 for the gear. Each slot points at the empty link where the next record goes, so
// appending needs no walk and keeps the order.
void fillList(BenchSheet& bench, SheetListRecord& list, int first, int last) {
    std::unique_ptr<ItemRecord>* sublistSlot = &list.firstItem;
    for (int start = first; start < last; start += kPerSublist) {
        auto sublist = std::make_unique<ItemRecord>();
        sublist->kind = kItemKindSublist;
        sublist->name = "Folder " + std::to_string(start);
        sublist->sheet = &bench.sheet;
        sublist->list = &list;
        std::unique_ptr<ItemRecord>* slot = &sublist->firstChild;
        for (int number = start; number < start + kPerSublist && number < last; ++number) {
            *slot = makeItem(bench, list, number);
            (*slot)->parent = sublist.get();
            slot = &(*slot)->next;
        }
        *sublistSlot = std::move(sublist);
        // Only after the move does the list's link lead to the new sublist, whose next link is
        // then the free one.
        sublistSlot = &(*sublistSlot)->next;
    }
}

// Built once, on first use, and shared by both benchmarks. It is never freed, and its address must
// stay fixed because every item points back to the sheet.
BenchSheet& benchSheet() {
    static BenchSheet* bench = [] {
        auto* made = new BenchSheet;
        made->sheet.symbols = createSymbolTable();
        made->sheet.symbols->owner = &made->sheet;
        made->sheet.listCount = 2;
        made->sheet.lists[0].name = "Skills";
        made->sheet.lists[1].name = "Gear";
        for (SheetListRecord& list : made->sheet.lists)
            list.sheet = &made->sheet;
        fillList(*made, made->sheet.lists[0], 0, kSkills);
        fillList(*made, made->sheet.lists[1], kSkills, kItems);
        return made;
    }();
    return *bench;
}

void checkEveryItem(benchmark::State& state) {
    BenchSheet& bench = benchSheet();
    int satisfied = 0;
    for (auto _ : state) {
        // A new session for each pass makes every pass pay for its own counts, instead of reusing
        // those of the pass before.
        RequirementSession session(bench.sheet);
        satisfied = 0;
        for (ItemRecord* item : bench.items)
            satisfied += itemRequirementsSatisfied(&bench.sheet, getItemList(*item), *item, true,
                                                   false, nullptr, &session);
        benchmark::DoNotOptimize(satisfied);
    }
    state.counters["satisfied"] = satisfied;
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(checkEveryItem)->Unit(benchmark::kMillisecond);

void checkOneItem(benchmark::State& state) {
    BenchSheet& bench = benchSheet();
    ItemRecord& item = *bench.items[3]; // "#2,Skills:Combat"
    for (auto _ : state)
        benchmark::DoNotOptimize(
            itemRequirementsSatisfied(&bench.sheet, getItemList(item), item, true, false, nullptr));
}
BENCHMARK(checkOneItem)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
