// What reading a print template from its bytes costs, a thousand objects a
// page: 1k, 20k and 32k objects (the most a template may hold). Rectangles
// as short as the file allows, and text boxes as the designer writes them
// whose text brings the largest template to just under the file's size bound.
// Run: print_template_bench --benchmark_min_time=0.05

#include "printing/print_codes.h"
#include "printing/print_template_reader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

constexpr std::size_t kTextLength = 440;

void writeTextBox(PrintCodeWriter& out, int id) {
    out.code(kCodeObjectAttributes).code(kCodeFramed).code(kCodePenWidth).word(15);
    out.code(kCodeFillColour).longWord(0xFFFFFF).code(kCodeLineColour).longWord(0);
    out.code(kCodeObjectText).string(std::string(kTextLength, 'x'));
    out.code(kCodeObjectStyle).code(kCodeFaceName).string("Liberation Serif");
    out.code(kCodeFontSize).word(200).code(kCodeJustification).word(kJustifyLeft);
    out.code(kCodeTextBoxId).longWord(static_cast<uint32_t>(id));
}

std::string templateFile(int count, int16_t type) {
    PrintCodeWriter out;
    out.code(kCodeMagic).longWord(kPrintTemplateMagic).code(kCodeVersion).word(3);
    const int pages =
        (count + static_cast<int>(kMaxPageObjects) - 1) / static_cast<int>(kMaxPageObjects);
    out.code(kCodePageCount).word(pages);
    for (int page = 0, written = 0; page < pages; ++page) {
        const int onPage = std::min(count - written, static_cast<int>(kMaxPageObjects));
        out.code(kCodePageIndex).word(page).code(kCodeObjectCount).word(onPage);
        for (int i = 0; i < onPage; ++i, ++written) {
            out.code(kCodeObjectType).word(type);
            out.code(kCodeObjectPoints).word(0).word(0).word(1440).word(720);
            if (type == kObjectTextBox)
                writeTextBox(out, written + 1);
            out.code(kCodeEndOfObject);
        }
    }
    return out.code(kCodeEndOfFile).data();
}

void readTemplates(benchmark::State& state, int16_t type) {
    const std::string bytes = templateFile(static_cast<int>(state.range(0)), type);
    if (bytes.size() > kMaxPrintTemplateBytes) {
        state.SkipWithError("above the size bound");
        return;
    }
    for (auto _ : state) {
        auto read = decodePrintTemplate(bytes, "bench.prt");
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_ReadSmallestObjects(benchmark::State& state) {
    readTemplates(state, kObjectRectangle);
}
void BM_ReadTextBoxes(benchmark::State& state) {
    readTemplates(state, kObjectTextBox);
}
BENCHMARK(BM_ReadSmallestObjects)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(kMaxTemplateObjects)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTextBoxes)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(kMaxTemplateObjects)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
