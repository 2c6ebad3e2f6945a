// What the commands a user runs over a whole list cost as the list grows:
// Check Requirements with terms that name items, Search and Change all,
// deleting half the list and undoing that, pasting half the list again,
// pasting the whole list after its last line, editing a variable that every
// item's cost reads (through its dialog field and by giving the variable
// itself a new formula), and sorting with the list window open. Each should
// grow linearly with the item count.
// Run: list_command_bench --benchmark_min_time=0.05
//
// The commands that leave the sheet as it was run one untimed pass first:
// that pass faults in the heap the command's working arrays take, which on a
// virtual machine costs more than the command, and the benchmark library
// would count it whole at 80k, where one pass fills the minimum time, but
// spread over several passes at 20k.
//
// Deleting, undoing and pasting change the sheet, so each pass works on a
// fresh one: every size gets the same number of passes and the median is
// the figure to read. Each pass also faults in the heap it takes (see
// returnFreedHeap), which on a virtual machine can cost more than the command
// itself; the "faults" counter shows the page faults of the timed part of a
// pass, and --benchmark_out=passes.json keeps every pass.
//
// Each command is timed twice: with "cold:0" as the pass before (or the
// reading) left the caches, and with "cold:1" after a pass that evicts them,
// as a user finds them after other work. A freshly read 20k sheet stays in
// the caches whole and an 80k one does not, so only the cold figures compare
// the sizes alike.

#include "bench/cache_eviction.h"
#include "core/host.h"
#include "core/preferences.h"
#include "dialogs/dlg_item_value.h"
#include "expr/propagation.h"
#include "items/item_clipboard.h"
#include "items/item_sort.h"
#include "items/item_transfer_set.h"
#include "items/list_item_commands.h"
#include "items/search_and_change.h"
#include "rules/unsatisfied_requirements.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"
#include "sheet/game_systems.h"
#include "sheet/undo_history.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/generated_skills.h"
#include "tests/support/list_window_stand_ins.h"
#include "valuation/item_list_lines.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerYes; }
};

// Every item reads "base" in its cost and requires the item before it.
std::string generatedSheet(int items) {
    std::string text = "\"Character Sheet file v. 1\"\ngamesystem Bench sheettype Character "
                       "help bench.hlp version 253 level 1 maxAttempts 20 rounding 0\n"
                       "list Skills var total 0\n";
    text += generatedSkillItems(items);
    // The dialog field through which the user edits "base".
    return text + "end\ndialog Main 300 250\nbegin editvar 3 10 10 40 20\n  base end\nend\nend\n";
}

struct OpenSheet {
    explicit OpenSheet(int items) : input(generatedSheet(items)) {
        sheet.title = "bench.chr";
        KeywordFileContext context;
        context.file = &input;
        if (!readCharacterSheetFile(sheet, context)) {
            std::fprintf(stderr, "The generated sheet did not read.\n");
            std::abort();
        }
        sheet.view = &view;
        fillItemListBox(view.box, list().firstItem.get(), {}, {});
    }
    ~OpenSheet() { sheet.view = nullptr; }
    SheetListRecord& list() { return sheet.lists[0]; }
    ListCommandTarget target() { return {sheet, list(), &view.box, nullptr}; }
    std::vector<int> everyLine() {
        std::vector<int> lines(static_cast<std::size_t>(view.box.count()));
        std::iota(lines.begin(), lines.end(), 0);
        return lines;
    }
    std::vector<int> everyOtherLine() {
        std::vector<int> lines;
        for (int line = 0; line < view.box.count(); line += 2)
            lines.push_back(line);
        return lines;
    }

    MemoryFileTarget input;
    CharacterSheet sheet;
    OneListView view;
};

struct Quiet {
    Quiet() {
        setClipboardAccess(&clipboard);
        preferences().maxUndo = 50;
    }
    ~Quiet() {
        freeClipboardData();
        setClipboardAccess(nullptr);
        gameSystemList.clear();
    }
    SilentHost silent;
    const HostInstallation installedHost{&silent};
    MemoryClipboard clipboard;
};

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Counts the page faults of the timed part of the passes.
class FaultCounter {
  public:
    void start() { started_ = minorFaults(); }
    void stop() { faults_ += minorFaults() - started_; }
    void report(benchmark::State& state) const {
        state.counters["faults"] =
            benchmark::Counter(static_cast<double>(faults_), benchmark::Counter::kAvgIterations);
    }

  private:
    long started_ = 0;
    long faults_ = 0;
};

int items(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

bool fromMemory(const benchmark::State& state) {
    return state.range(1) != 0;
}

// Outside the timing: evicts the caches for a cold pass.
void settleCaches(benchmark::State& state) {
    if (!fromMemory(state))
        return;
    state.PauseTiming();
    evictCaches();
    state.ResumeTiming();
}

// Runs the pass once untimed, then once per iteration.
template <typename Pass>
void warmThenTime(benchmark::State& state, Pass pass) {
    pass();
    for (auto _ : state) {
        settleCaches(state);
        pass();
    }
}

void checkRequirements(benchmark::State& state) {
    Quiet quiet;
    OpenSheet open(items(state));
    warmThenTime(state, [&] {
        std::vector<UnsatisfiedEntry> entries;
        collectUnsatisfiedRequirements(open.sheet, entries);
        benchmark::DoNotOptimize(entries.data());
    });
}

void searchAndChangeAll(benchmark::State& state) {
    Quiet quiet;
    OpenSheet open(items(state));
    SearchSettings settings;
    settings.searchRow = kFieldNotes;
    bool plain = true;
    warmThenTime(state, [&] {
        settings.searchText = plain ? "plain" : "fancy";
        settings.newValue = plain ? "fancy" : "plain";
        plain = !plain;
        SearchRun run(open.sheet, open.list(), settings);
        run.start(nullptr, false);
        run.preparePattern();
        run.findNext();
        state.counters["changes"] = run.changeAll();
    });
}

// Deleting, undoing and pasting take heap. Without this, what a pass finds
// free depends on the passes before it: at 20k it reuses the heap that
// earlier passes freed and takes no page faults, at 80k it grows past that
// and faults in every page it takes, and the allocator gives them back when
// the sheet goes. Given back before every pass, each command faults in what
// it takes at every size alike, as a user's first command on a sheet just
// opened does.
void returnFreedHeap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void deleteHalf(benchmark::State& state) {
    Quiet quiet;
    FaultCounter faults;
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<OpenSheet>(items(state));
        returnFreedHeap();
        if (fromMemory(state))
            evictCaches();
        faults.start();
        state.ResumeTiming();
        deleteListItemsWithAssociated(open->target(), open->everyOtherLine());
        state.PauseTiming();
        faults.stop();
        open.reset();
        state.ResumeTiming();
    }
    faults.report(state);
}

void undoDeleteHalf(benchmark::State& state) {
    Quiet quiet;
    FaultCounter faults;
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<OpenSheet>(items(state));
        deleteListItemsWithAssociated(open->target(), open->everyOtherLine());
        returnFreedHeap();
        if (fromMemory(state))
            evictCaches();
        faults.start();
        state.ResumeTiming();
        performUndo(*open->sheet.undoStack, open->sheet);
        state.PauseTiming();
        faults.stop();
        open.reset();
        state.ResumeTiming();
    }
    faults.report(state);
}

// Copies every line or every other one, on a fresh sheet each pass, and
// times pasting them after the middle line or the last.
enum class Copied { everyOtherLine, everyLine };
enum class PastedAfter { middleLine, lastLine };

void timePaste(benchmark::State& state, Copied copied, PastedAfter after) {
    Quiet quiet;
    FaultCounter faults;
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<OpenSheet>(items(state));
        auto set = std::make_unique<ItemTransferSet>(itemTransferSetInit(open->sheet));
        collectSelectedItems(*set, open->sheet, open->view.box,
                             copied == Copied::everyLine ? open->everyLine()
                                                         : open->everyOtherLine());
        copyListItems(open->target(), std::move(set), false);
        const int count = open->view.box.count();
        open->view.box.select(after == PastedAfter::lastLine ? count - 1 : count / 2);
        returnFreedHeap();
        if (fromMemory(state))
            evictCaches();
        faults.start();
        state.ResumeTiming();
        pasteListItems(open->target(), nullptr);
        state.PauseTiming();
        faults.stop();
        open.reset();
        state.ResumeTiming();
    }
    faults.report(state);
}

void pasteHalf(benchmark::State& state) {
    timePaste(state, Copied::everyOtherLine, PastedAfter::middleLine);
}

void pasteAfterLastLine(benchmark::State& state) {
    timePaste(state, Copied::everyLine, PastedAfter::lastLine);
}

void editVariable(benchmark::State& state) {
    Quiet quiet;
    OpenSheet open(items(state));
    DialogItem* field =
        open.sheet.dialogCount > 0 ? open.sheet.dialogs[0].firstItem.get() : nullptr;
    if (!field || !field->variable) {
        state.SkipWithError("the generated sheet has no field for base");
        return;
    }
    int value = 3;
    warmThenTime(state, [&] {
        setDlgItemValue(open.sheet, *field, std::to_string(++value % 7), false, false, nullptr);
    });
}

// The new formula given to "base" itself, as an edit field gives it, with
// no batch of list totals opened around it.
void setSharedVariableFormula(benchmark::State& state) {
    Quiet quiet;
    OpenSheet open(items(state));
    SymbolTable& table = *open.sheet.symbols;
    ExprSymbol* base = findSymbol(table, "base");
    if (!base) {
        state.SkipWithError("the generated sheet has no variable base");
        return;
    }
    int value = 3;
    warmThenTime(state, [&] {
        if (setVariableFormula(table, base, std::to_string(++value % 7)) != 0)
            state.SkipWithError("base did not take its new formula");
    });
}

void sortByName(benchmark::State& state) {
    Quiet quiet;
    OpenSheet open(items(state));
    bool reverse = false;
    warmThenTime(state, [&] {
        sortItemList(open.sheet, &open.view.box, open.list().firstItem, kSortByName, reverse,
                     kSublistsIntersperse, false);
        reverse = !reverse;
    });
}

} // namespace

#define LIST_COMMAND_BENCHMARK(name)                                                               \
    BENCHMARK(name)                                                                                \
        ->ArgsProduct({{1000, 20000, 80000}, {0, 1}})                                              \
        ->ArgNames({"items", "cold"})                                                              \
        ->Unit(benchmark::kMillisecond)
// One pass per repetition, each on a fresh sheet, the same count at every size.
#define FRESH_SHEET_BENCHMARK(name)                                                                \
    LIST_COMMAND_BENCHMARK(name)->Iterations(1)->Repetitions(7)->DisplayAggregatesOnly(true)
LIST_COMMAND_BENCHMARK(checkRequirements);
LIST_COMMAND_BENCHMARK(searchAndChangeAll);
FRESH_SHEET_BENCHMARK(deleteHalf);
FRESH_SHEET_BENCHMARK(undoDeleteHalf);
FRESH_SHEET_BENCHMARK(pasteHalf);
LIST_COMMAND_BENCHMARK(editVariable);
BENCHMARK(setSharedVariableFormula)
    ->ArgsProduct({{1000, 5000, 20000, 80000}, {0, 1}})
    ->ArgNames({"items", "cold"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(pasteAfterLastLine)
    ->ArgsProduct({{1000, 2500, 10000, 20000, 80000}, {0, 1}})
    ->ArgNames({"items", "cold"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);
LIST_COMMAND_BENCHMARK(sortByName);
BENCHMARK_MAIN();
