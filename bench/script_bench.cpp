// What scripts cost, each work beside the same work in Lua 5.4 (embedded,
// timed in this process), both checked to give the same result:
// - a for loop whose body does mod arithmetic, concat and strlen (50k and
//   200k passes);
// - a subroutine of two parameters called from a for loop (250k and 1e6
//   calls);
// - a foreach over 1k, 20k and 80k items (in sublists of 50) whose body
//   reads the item's name and sets its notes and its cost, also with the
//   debugger open and running, and with all the items in one sublist;
// - a foreach over one category of a data-sheet list of 1k, 20k and 80k
//   items, one in ten of that category, beside the foreach over the whole
//   list that is its anchor.
// Every text is read again on every pass, so the time must grow with the
// number of passes only.
// Run: script_bench --benchmark_min_time=0.05

#include "core/host.h"
#include "expr/symbol_table.h"
#include "scripts/script_debugger.h"
#include "scripts/script_run.h"
#include "sheet/category_index.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPerSublist = 50;

// The work's result as an integer: a script variable, or what a Lua
// function returned.
std::int64_t scriptResult(const CharacterSheet& sheet, const char* name) {
    const ExprSymbol* symbol =
        sheet.scriptSymbols ? findSymbol(*sheet.scriptSymbols, name) : nullptr;
    ExprValue value;
    if (symbol == nullptr || getVariableValue(symbol, value) != 0)
        return -1;
    forceInteger(value);
    return value.integer();
}

void runScript(benchmark::State& state, CharacterSheet& sheet, const std::string& text,
               std::int64_t expected) {
    for (auto _ : state) {
        if (!execScript(sheet, nullptr, "bench", text, nullptr, nullptr))
            state.SkipWithError("the script failed");
    }
    if (scriptResult(sheet, "result") != expected)
        state.SkipWithError("the script's result differs");
}

// A Lua state with the chunk loaded; work(n) is then timed.
class LuaWork {
  public:
    explicit LuaWork(const char* chunk) : lua_(luaL_newstate()) {
        luaL_openlibs(lua_);
        ok_ = luaL_dostring(lua_, chunk) == LUA_OK;
    }
    ~LuaWork() { lua_close(lua_); }
    LuaWork(const LuaWork&) = delete;
    LuaWork& operator=(const LuaWork&) = delete;

    // Calls the global function with n; its integer result, or -1.
    std::int64_t call(const char* function, std::int64_t n) {
        if (!ok_)
            return -1;
        lua_getglobal(lua_, function);
        lua_pushinteger(lua_, n);
        if (lua_pcall(lua_, 1, 1, 0) != LUA_OK) {
            lua_pop(lua_, 1);
            return -1;
        }
        const std::int64_t result = lua_tointeger(lua_, -1);
        lua_pop(lua_, 1);
        return result;
    }

  private:
    lua_State* lua_;
    bool ok_ = false;
};

// Runs the chunk's work(n) after its prepare(n).
void runLua(benchmark::State& state, const std::string& chunk, std::int64_t n,
            std::int64_t expected) {
    LuaWork lua(chunk.c_str());
    if (lua.call("prepare", n) < 0) {
        state.SkipWithError("Lua failed to prepare");
        return;
    }
    std::int64_t result = -1;
    for (auto _ : state)
        result = lua.call("work", n);
    if (result != expected)
        state.SkipWithError("Lua's result differs");
}

// --- A for loop with mod arithmetic, concat and strlen.

// Each pass adds the length of "x" followed by i mod 1000.
std::int64_t expectedLoopLength(std::int64_t passes) {
    std::int64_t total = 0;
    for (std::int64_t i = 0; i < passes; ++i)
        total += 1 + static_cast<std::int64_t>(std::to_string(i % 1000).size());
    return total;
}

std::string loopScript(std::int64_t passes) {
    return "result = 0;\r\n"
           "for (i = 0; i < " +
           std::to_string(passes) +
           "; i = i + 1)\r\n"
           "  r = i mod 1000;\r\n"
           "  s = concat(\"x\", r);\r\n"
           "  result = result + strlen(s);\r\n"
           "endfor\r\n";
}

const char* const kLoopLua = "function prepare(n) return 0 end\n"
                             "function work(n)\n"
                             "  local result = 0\n"
                             "  for i = 0, n - 1 do\n"
                             "    local r = i % 1000\n"
                             "    local s = 'x' .. r\n"
                             "    result = result + #s\n"
                             "  end\n"
                             "  return result\n"
                             "end\n";

void loopScript(benchmark::State& state) {
    setMessagesSuppressed(true);
    CharacterSheet sheet;
    runScript(state, sheet, loopScript(state.range(0)), expectedLoopLength(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(loopScript)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

void loopLua(benchmark::State& state) {
    runLua(state, kLoopLua, state.range(0), expectedLoopLength(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(loopLua)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// --- A subroutine called from a for loop.

std::string callScript(std::int64_t calls) {
    return "sub add3(a, b) { return a + b + 3; }\r\n"
           "result = 0;\r\n"
           "for (i = 0; i < " +
           std::to_string(calls) +
           "; i = i + 1)\r\n"
           "  result = add3(i, 1);\r\n"
           "endfor\r\n";
}

const char* const kCallLua = "function prepare(n) return 0 end\n"
                             "local function add3(a, b) return a + b + 3 end\n"
                             "function work(n)\n"
                             "  local result = 0\n"
                             "  for i = 0, n - 1 do\n"
                             "    result = add3(i, 1)\n"
                             "  end\n"
                             "  return result\n"
                             "end\n";

void callScript(benchmark::State& state) {
    setMessagesSuppressed(true);
    CharacterSheet sheet;
    // A sheet keeps its subroutines between runs: each run defines add3 anew.
    const std::string text = callScript(state.range(0));
    for (auto _ : state) {
        sheet.subroutines.reset();
        if (!execScript(sheet, nullptr, "bench", text, nullptr, nullptr))
            state.SkipWithError("the script failed");
    }
    if (scriptResult(sheet, "result") != state.range(0) + 3)
        state.SkipWithError("the script's result differs");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(callScript)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void callLua(benchmark::State& state) {
    runLua(state, kCallLua, state.range(0), state.range(0) + 3);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(callLua)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// --- A foreach over a list, setting each item's notes and cost.

const char* const kWalkScript = "result = 0;\r\n"
                                "foreach (Skills)\r\n"
                                "  result = result + 1;\r\n"
                                "  set notes = \"seen $n\";\r\n"
                                "  set cost = result;\r\n"
                                "endforeach\r\n";

// The sublists count as items the walk visits.
std::int64_t walkedItems(std::int64_t items, std::int64_t perSublist = kPerSublist) {
    return items + (items + perSublist - 1) / perSublist;
}

// One list of items in sublists of perSublist, each item a plain record.
void fillSheet(CharacterSheet& sheet, std::int64_t items, std::int64_t perSublist = kPerSublist) {
    sheet.symbols = createSymbolTable();
    sheet.symbols->owner = &sheet;
    SheetListRecord& list = sheet.lists[0];
    list.sheet = &sheet;
    list.name = "Skills";
    sheet.listCount = 1;
    std::unique_ptr<ItemRecord>* slot = &list.firstItem;
    for (std::int64_t first = 0; first < items; first += perSublist) {
        auto sublist = std::make_unique<ItemRecord>();
        sublist->kind = kItemKindSublist;
        sublist->name = "Group " + std::to_string(first / perSublist);
        sublist->sheet = &sheet;
        sublist->list = &list;
        std::unique_ptr<ItemRecord>* child = &sublist->firstChild;
        for (std::int64_t i = first; i < first + perSublist && i < items; ++i) {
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
    fillSheet(sheet, state.range(0));
    runScript(state, sheet, kWalkScript, walkedItems(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(walkListScript)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The same walk over one sublist holding every item: its total must not be
// summed anew for each item's cost.
void walkOneSublistScript(benchmark::State& state) {
    setMessagesSuppressed(true);
    CharacterSheet sheet;
    fillSheet(sheet, state.range(0), state.range(0));
    runScript(state, sheet, kWalkScript, walkedItems(state.range(0), state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(walkOneSublistScript)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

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
    fillSheet(sheet, state.range(0));
    RunningView view;
    ScriptDebugger debugger(view);
    debugger.go();
    runScript(state, sheet, kWalkScript, walkedItems(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(walkListScriptUnderDebugger)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

// The list as a table of groups of items, made once before the walks.
std::string walkLua() {
    const std::string per = std::to_string(kPerSublist);
    return "local list\n"
           "function prepare(n)\n"
           "  list = {}\n"
           "  for first = 0, n - 1, " +
           per +
           " do\n"
           "    local group = {name = 'Group ' .. first // " +
           per +
           ", items = {}}\n"
           "    for i = first, math.min(first + " +
           per +
           ", n) - 1 do\n"
           "      group.items[#group.items + 1] = {name = 'Skill ' .. i}\n"
           "    end\n"
           "    list[#list + 1] = group\n"
           "  end\n"
           "  return 0\n"
           "end\n"
           "function work(n)\n"
           "  local result = 0\n"
           "  for _, group in ipairs(list) do\n"
           "    result = result + 1\n"
           "    group.notes = 'seen ' .. group.name\n"
           "    group.cost = result\n"
           "    for _, item in ipairs(group.items) do\n"
           "      result = result + 1\n"
           "      item.notes = 'seen ' .. item.name\n"
           "      item.cost = result\n"
           "    end\n"
           "  end\n"
           "  return result\n"
           "end\n";
}

void walkListLua(benchmark::State& state) {
    runLua(state, walkLua(), state.range(0), walkedItems(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(walkListLua)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// --- A foreach over a data-sheet list and over one category of it.

constexpr int kCategoryShare = 10;

// A sheet whose game system's Gear list holds the items, one in
// kCategoryShare of the category Weapons, indexed as a load indexes them.
struct DataSheetListSheet {
    explicit DataSheetListSheet(std::int64_t items) {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.gameSystem = &gameSystem;
        DataSheetCategory& gear = gameSystem.categories.emplace_back();
        gear.name = "Gear";
        std::vector<ItemRecord*> added;
        std::unique_ptr<ItemRecord>* slot = &gear.firstItem;
        for (std::int64_t i = 0; i < items; ++i) {
            *slot = std::make_unique<ItemRecord>();
            (*slot)->name = "Item " + std::to_string(items - i);
            (*slot)->category = i % kCategoryShare == 0 ? "Gear;Weapons" : "Gear;Tools";
            added.push_back(slot->get());
            slot = &(*slot)->next;
        }
        categoryIndexAddAll(categoryIndexOf(gear), added);
    }
    GameSystemRecord gameSystem;
    CharacterSheet sheet;
};

void walkDataSheetList(benchmark::State& state, const char* list, std::int64_t expected) {
    setMessagesSuppressed(true);
    DataSheetListSheet data(state.range(0));
    const std::string script =
        std::string("result = 0; foreach (") + list + ") result = result + 1; endforeach\r\n";
    runScript(state, data.sheet, script, expected);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void walkDataSheetListScript(benchmark::State& state) {
    walkDataSheetList(state, "*Gear", state.range(0));
}
BENCHMARK(walkDataSheetListScript)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

void walkDataSheetCategoryScript(benchmark::State& state) {
    walkDataSheetList(state, "*Gear:Weapons",
                      (state.range(0) + kCategoryShare - 1) / kCategoryShare);
}
BENCHMARK(walkDataSheetCategoryScript)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
