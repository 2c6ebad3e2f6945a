// What laying out formatted details costs when the printer's rich-edit
// control cannot: 1k, 20k and 80k paragraphs of a few words with bold and
// italic runs, read from RTF and broken into lines and pages. The measuring
// stands in for the device's, so the figures are the layout's own.
// Run: rich_text_layout_bench --benchmark_min_time=0.05

#include "printing/rich_text_layout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class FixedWidthMeasurer : public RichTextMeasurer {
  public:
    RichTextFontMetrics fontMetrics(int) override { return {40, 10}; }
    RichTextExtent measure(int, std::string_view text, int maxWidth) override {
        const int width = static_cast<int>(text.size()) * 25;
        return {std::min(text.size(), static_cast<std::size_t>(std::max(maxWidth, 0) / 25)), width};
    }
};

std::string detailsRtf(int paragraphs) {
    std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ";
    for (int i = 0; i < paragraphs; ++i)
        rtf += "Entry " + std::to_string(i) + ": the scout crossed {\\b river " +
               std::to_string(i % 97) +
               "} at dawn and wrote of it in {\\i her journal} before "
               "the ferry came.\\par\n";
    return rtf + "}";
}

void layOutDetails(benchmark::State& state) {
    const std::string rtf = detailsRtf(static_cast<int>(state.range(0)));
    FixedWidthMeasurer measurer;
    const RichTextArea page{2400, 3000, 300, 300};
    for (auto _ : state) {
        const std::optional<RichTextDocument> document = readRichText(rtf, "Times New Roman");
        benchmark::DoNotOptimize(layOutRichText(*document, measurer, page).size());
    }
}

} // namespace

BENCHMARK(layOutDetails)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
