// What a script costs that walks a list and sets a value on each item: a
// foreach over 1k, 20k and 80k items (in sublists of 50) whose body reads
// the item's name and sets its notes and its cost. The body is read from the
// text again on every pass, so the time must grow with the number of items
// only. When Lua 5.4 is installed, a Lua script doing the same walk over a
// table of tables runs beside it for reference.
// Run: script_bench --benchmark_min_time=0.05

#include "core/expr/symbol_table.h"
#include "core/messages.h"
#include "scripts/script_debugger.h"
#include "scripts/script_run.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kPerSublist = 50;

const char* const kScript = "count = 0;\r\n"
                            "foreach (Skills)\r\n"
                            "  count = count + 1;\r\n"
                            "  set notes = \"seen $n\";\r\n"
                            "  set cost = count;\r\n"
                            "endforeach\r\n";

// One list of items in sublists of kPerSublist, each item a plain record.
void fillSheet(CharacterSheet& sheet, int items) {
    sheet.symbols = createSymbolTable();
    sheet.symbols->owner = &sheet;
    SheetListRecord& list = sheet.lists[0];
    list.sheet = &sheet;
    list.name = "Skills";
    sheet.listCount = 1;
    std::unique_ptr<ItemRecord>* slot = &list.firstItem;
    for (int first = 0; first < items; first += kPerSublist) {
        auto sublist = std::make_unique<ItemRecord>();
        sublist->kind = kItemKindSublist;
        sublist->name = "Group " + std::to_string(first / kPerSublist);
        sublist->sheet = &sheet;
        sublist->list = &list;
        std::unique_ptr<ItemRecord>* child = &sublist->firstChild;
        for (int i = first; i < first + kPerSublist && i < items; ++i) {
            auto item = std::make_unique<ItemRecord>();
            item->name = "Skill " + std::to_string(i);
            item->sheet = &sheet;
            item->parent = sublist.get();
            item->depth = 1;
            *child = std::move(item);
            child = &(*child)->next;
        }
        *slot = std::move(sublist);
        slot = &(*slot)->next;
    }
}

void walkListScript(benchmark::State& state) {
    setMessagesSuppressed(true);
    CharacterSheet sheet;
    fillSheet(sheet, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!execScript(sheet, nullptr, "bench", kScript, nullptr, nullptr))
            state.SkipWithError("the script failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(walkListScript)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// A view that never has to wait: with Go and no breakpoint nothing stops.
class RunningView : public ScriptDebuggerView {
  public:
    void framesChanged() override {}
    void waitWhileStopped(const char*) override {}
};

// The same walk with the debugger open and running: every statement asks it
// whether to stop.
void walkListScriptUnderDebugger(benchmark::State& state) {
    setMessagesSuppressed(true);
    CharacterSheet sheet;
    fillSheet(sheet, static_cast<int>(state.range(0)));
    RunningView view;
    ScriptDebugger debugger(view);
    debugger.go();
    for (auto _ : state) {
        if (!execScript(sheet, nullptr, "bench", kScript, nullptr, nullptr))
            state.SkipWithError("the script failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(walkListScriptUnderDebugger)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

// The same walk in Lua 5.4, timed by the Lua interpreter itself over the
// same number of items, when lua5.4 is on the path.
void walkListLua(benchmark::State& state) {
    if (std::system("command -v lua5.4 >/dev/null 2>&1") != 0) {
        state.SkipWithError("lua5.4 is not installed");
        return;
    }
    const auto script = std::filesystem::temp_directory_path() / "vell_script_bench.lua";
    std::ofstream(script) << "local n, per = tonumber(arg[1]), " << kPerSublist << "\n"
                          << "local list = {}\n"
                          << "for first = 0, n - 1, per do\n"
                          << "  local group = {name = 'Group ' .. first // per, items = {}}\n"
                          << "  for i = first, math.min(first + per, n) - 1 do\n"
                          << "    group.items[#group.items + 1] = {name = 'Skill ' .. i}\n"
                          << "  end\n"
                          << "  list[#list + 1] = group\n"
                          << "end\n"
                          << "local start = os.clock()\n"
                          << "local count = 0\n"
                          << "for _, group in ipairs(list) do\n"
                          << "  count = count + 1\n"
                          << "  for _, item in ipairs(group.items) do\n"
                          << "    count = count + 1\n"
                          << "    item.notes = 'seen ' .. item.name\n"
                          << "    item.cost = count\n"
                          << "  end\n"
                          << "end\n"
                          << "io.write(os.clock() - start)\n";
    const std::string command = "lua5.4 " + script.string() + " " + std::to_string(state.range(0));
    for (auto _ : state) {
        std::FILE* pipe = popen(command.c_str(), "r");
        double seconds = 0;
        if (pipe == nullptr || std::fscanf(pipe, "%lf", &seconds) != 1)
            state.SkipWithError("lua5.4 did not answer");
        if (pipe != nullptr)
            pclose(pipe);
        state.SetIterationTime(seconds);
    }
    std::filesystem::remove(script);
}
BENCHMARK(walkListLua)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
