// What reading a print template from its bytes costs, a thousand objects a
// page: 1k, 20k and 32k objects (the most a template may hold). Rectangles
// as short as the file allows, and text boxes as the designer writes them
// whose text brings the largest template to just under the file's size bound.
// Empty pages, each only introduced by its index: 1k, 20k and 32,767 pages
// (the most a page count names).
// Run: print_template_bench --benchmark_min_time=0.05

#include "printing/print_codes.h"
#include "printing/print_template_reader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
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

std::string emptyPagesFile(int pages) {
    PrintCodeWriter out;
    out.code(kCodeMagic).longWord(kPrintTemplateMagic).code(kCodeVersion).word(3);
    out.code(kCodePageCount).word(pages);
    for (int page = 0; page < pages; ++page)
        out.code(kCodePageIndex).word(page);
    return out.code(kCodeEndOfFile).data();
}

void readTemplates(benchmark::State& state, const std::string& bytes) {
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
    readTemplates(state, templateFile(static_cast<int>(state.range(0)), kObjectRectangle));
}
void BM_ReadTextBoxes(benchmark::State& state) {
    readTemplates(state, templateFile(static_cast<int>(state.range(0)), kObjectTextBox));
}
void BM_ReadEmptyPages(benchmark::State& state) {
    readTemplates(state, emptyPagesFile(static_cast<int>(state.range(0))));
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
BENCHMARK(BM_ReadEmptyPages)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(std::numeric_limits<int16_t>::max())
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
