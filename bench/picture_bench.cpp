// Decoding large pictures through the imaging layer beside stb's decoder
// alone on the same bytes, and laying out formatted text.
#include "dialogs/text_block_layout.h"
#include "imaging/decoded_image.h"
#include "imaging/image_decoding.h"
#include "imaging/image_encoding.h"
#include "imaging/stb_calls.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> largePicture(int format) {
    DecodedImage image;
    allocateImage(image, 2000, 2000);
    unsigned char* at = image.pixels.get();
    for (int y = 0; y < 2000; ++y)
        for (int x = 0; x < 2000; ++x, at += 4) {
            at[0] = static_cast<unsigned char>(x ^ y);
            at[1] = static_cast<unsigned char>(x / 8);
            at[2] = static_cast<unsigned char>(y / 8);
        }
    std::vector<unsigned char> file;
    encodeImage(image, format, file);
    return file;
}

void decodeThroughLayer(benchmark::State& state, int format) {
    const std::vector<unsigned char> file = largePicture(format);
    for (auto _ : state) {
        DecodedImage image;
        benchmark::DoNotOptimize(decodeImage(file, image));
    }
}

void decodeWithStbAlone(benchmark::State& state, int format) {
    const std::vector<unsigned char> file = largePicture(format);
    for (auto _ : state) {
        int width = 0, height = 0, components = 0;
        unsigned char* pixels =
            stbDecode(file.data(), static_cast<int>(file.size()), &width, &height, &components);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

BENCHMARK_CAPTURE(decodeThroughLayer, jpeg, kFormatJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeWithStbAlone, jpeg, kFormatJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeThroughLayer, png, kFormatPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeWithStbAlone, png, kFormatPng)->Unit(benchmark::kMillisecond);

class CountingDevice : public TextBlockDevice {
  public:
    int pixelsPerInchX() const override { return 96; }
    int pixelsPerInchY() const override { return 96; }
    void selectFont(const TextStyle&) override {}
    int fontHeight() override { return 16; }
    int textWidth(std::string_view text) override { return 7 * static_cast<int>(text.size()); }
    void setTextColor(uint32_t) override {}
    void drawText(int, int, std::string_view) override { ++runs; }
    void fillRect(int, int, int, int, uint32_t) override {}
    void drawLine(int, int, int, int, int) override {}
    long runs = 0;
};

// Lines of prose, tabs and command lines laid out in two columns of a
// rectangle tall enough for all of them; with tab stops each line's first
// cell is shortened or wrapped before its stop.
void layOutLines(benchmark::State& state, bool tabStops) {
    const int lines = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < lines; ++i) {
        if (i % 50 == 0)
            text += i % 100 == 0 ? "@bold\r\n" : "@plain\r\n";
        text += "Line " + std::to_string(i) + "\tof formatted text that wraps in its column\r\n";
    }
    TextStyle style;
    style.columns = 2;
    style.columnSpacing = 360;
    style.justification = kJustifyFull;
    if (tabStops) {
        style.tabStops = {{540, kTabLeft}, {2160, kTabRight}};
        style.paragraphFlags = kParagraphWrapTabs;
    }
    for (auto _ : state) {
        CountingDevice device;
        TextStyle current;
        benchmark::DoNotOptimize(layoutTextBlock(device, false, text, style, false, true,
                                                 {0, 0, 800, 16 * 4 * lines}, nullptr, &current));
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK_CAPTURE(layOutLines, prose, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(layOutLines, tabStops, true)
    ->Arg(1000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

// One paragraph of n words and no tab, in a style with tab stops: looking for
// the end of a table cell must not rescan the rest of the paragraph per word.
void layOutOneParagraph(benchmark::State& state) {
    const int words = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < words; ++i)
        text += "word ";
    TextStyle style;
    style.tabStops = {{720, kTabLeft}};
    for (auto _ : state) {
        CountingDevice device;
        TextStyle current;
        benchmark::DoNotOptimize(layoutTextBlock(device, false, text, style, false, true,
                                                 {0, 0, 800, 1 << 30}, nullptr, &current));
    }
    state.SetItemsProcessed(state.iterations() * words);
}
BENCHMARK(layOutOneParagraph)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
