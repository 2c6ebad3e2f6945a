// What opening a sheet window costs before any control exists, and what one
// typed value costs afterwards: a sheet of 5,000 items whose dialog holds
// 500 items, 200 of them formulas that read one edit variable.
// Run: dialog_bench --benchmark_min_time=0.05

#include "bench/sheet_in_memory.h"
#include "core/host.h"
#include "dialogs/dlg_item_font.h"
#include "dialogs/edit_control_text.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

// Reads a generated sheet from memory and times two things on its dialog: a pass over the items
// that chooses fonts, fetches shown texts and sets change callbacks, and the recalculation after
// the variable base gets a new formula. The second benchmark first runs that pass once, untimed,
// to have the callbacks in place. The callback just counts, so no drawing is timed. Each run gets
// its own sheet from QuietSheet.
constexpr int kItems = 5000;
constexpr int kDialogItems = 500;
// The 500 items are the edit variable, formulas 1 to 200 and text labels 201 to 499. Formula 7 is
// base*7+s7, so it reads the shared variable and one skill of its own.
constexpr int kBoundFormulas = 200;

class SilentHost : public Host {
  public:
    int present(const MessageRequest&) override { return kAnswerOk; }
};

std::string generatedSheet() {
    std::string text = "\"Character Sheet file v. 1\"\ngamesystem Bench sheettype Character "
                       "help bench.hlp version 253 level 1 maxAttempts 20 rounding 0\n"
                       "list Skills var skillTotal 0\n";
    for (int i = 0; i < kItems; ++i) {
        const std::string n = std::to_string(i);
        text += "item Skill" + n + " varname s" + n + " cat Skills formula \"x*3\" level 2\n";
    }
    text += "end\ndialog Main 600 400 font \"MS Sans Serif\" 8 charset 0\n"
            "editvar 1 10 10 40 14 base\n";
    for (int i = 1; i < kDialogItems; ++i) {
        const std::string n = std::to_string(i);
        if (i <= kBoundFormulas)
            text += "formula \"base*" + n + "+s" + n + "\" 10 10 40 14 right f" + n + "\n";
        else
            text += "text \"Label " + n + "\" 10 10 40 14 left\n";
    }
    return text + "end\nend\n";
}

std::unique_ptr<CharacterSheet> readSheet() {
    // The library may call a benchmark function several times: the text is made once, and each
    // call reads a fresh sheet from it.
    static const std::string bytes = generatedSheet();
    return readSheetInMemory(bytes);
}

int callbacksRun = 0;

void countCallback(ExprSymbol*, void*) {
    ++callbacksRun;
}

// What the window does for every item before it creates the control: the
// font, the shown text and the change callback.
void describeAndBind(CharacterSheet& sheet) {
    SheetDialogRecord& dialog = sheet.dialogs[0];
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get()) {
        chooseDlgItemFontIndex(sheet, dialog, *item);
        if (item->kind == kDlgItemFormula || item->kind == kDlgItemEditVar) {
            benchmark::DoNotOptimize(getDlgItemDisplayText(sheet, *item));
            setChangeCallback(item->variable, countCallback, item);
        }
    }
}

// The generated sheet, read with messages going nowhere while it lives.
class QuietSheet {
  public:
    QuietSheet() { sheet_ = readSheet(); }
    CharacterSheet* get() { return sheet_.get(); }

  private:
    // The order of these members matters: the host exists before it is installed, and the sheet,
    // declared last, is freed first. The read waits for the constructor's body, when the host is
    // in place.
    SilentHost host_;
    const HostInstallation installedHost_{&host_};
    std::unique_ptr<CharacterSheet> sheet_;
};

void buildDialogBindings(benchmark::State& state) {
    QuietSheet sheet;
    if (!sheet.get()) {
        state.SkipWithError("the generated sheet did not read");
        return;
    }
    for (auto _ : state)
        describeAndBind(*sheet.get());
    int items = 0;
    for (DialogItem* item = sheet.get()->dialogs[0].firstItem.get(); item; item = item->next.get())
        ++items;
    state.counters["dialogItems"] = items;
}
BENCHMARK(buildDialogBindings)->Unit(benchmark::kMicrosecond);

void propagateOneChange(benchmark::State& state) {
    QuietSheet quiet;
    CharacterSheet* sheet = quiet.get();
    if (!sheet) {
        state.SkipWithError("the generated sheet did not read");
        return;
    }
    describeAndBind(*sheet);
    ExprSymbol* base = findSymbol(*sheet->symbols, "base");
    int value = 0;
    // Reset after the binding and on each call of this function, so that the average covers just
    // the changes timed below.
    callbacksRun = 0;
    // The values run 1 to 49, then 0, and round again, so two iterations in a row never give base
    // the same one.
    for (auto _ : state)
        setVariableFormula(*sheet->symbols, base, std::to_string(++value % 50));
    state.counters["callbacks"] =
        benchmark::Counter(callbacksRun, benchmark::Counter::kAvgIterations);
}
BENCHMARK(propagateOneChange)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
