// What building the page list of a print costs when a sheet's list of items
// flows from the first page's box over continuation pages: 1k, 20k and 80k
// items, one line each. The measuring stands in for the text layout, so the
// figures are the flow's own.
// Run: page_list_bench --benchmark_min_time=0.05

#include "printing/page_list.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

class LineCounter : public PageListServices {
  public:
    PageCondition evaluatePageExpression(const std::string&, std::string&) override {
        return PageCondition::kTrue;
    }
    std::optional<std::string> filterTextBox(const PrintTemplateObject& textBox, int) override {
        return textBox.extras().text;
    }
    TextFit measureText(const PrintTemplateObject& box, std::string_view text,
                        const TextStyle& style, bool) override {
        TextFit fit;
        fit.continuationStyle = style;
        for (int line = 0; line < (box.y2 - box.y1) / 240 && fit.consumed < text.size(); ++line) {
            std::size_t end = text.find('\n', fit.consumed);
            fit.consumed = end == std::string_view::npos ? text.size() : end + 1;
        }
        return fit;
    }
};

std::unique_ptr<PrintTemplateObject> textBox(int top, int bottom, const std::string& text,
                                             bool continuation) {
    auto box = std::make_unique<PrintTemplateObject>();
    box->type = kObjectTextBox;
    box->y1 = top;
    box->y2 = bottom;
    box->editExtras().text = text;
    box->editExtras().continuationTag = "items";
    if (continuation)
        box->textFlags = kTextContinuationBox;
    return box;
}

// A front page with a heading, a frame and the start of the list, and a
// continuation page of two columns of the list under the same frame.
std::unique_ptr<PrintTemplate> sheetTemplate(int items) {
    std::string list;
    for (int i = 0; i < items; ++i)
        list += "Item " + std::to_string(i) + "\t" + std::to_string(i % 50) + "\r\n";
    auto made = newPrintTemplate();
    PrintTemplatePage& front = made->pages[0];
    front.setBackgroundPageName("Frame");
    front.editObjects().push_back(textBox(0, 1440, "Name and heading", false));
    front.objects().back()->editExtras().continuationTag.reset();
    front.editObjects().push_back(textBox(1440, 14400, list, false));
    PrintTemplatePage frame;
    frame.setName("Frame");
    frame.type = kPageBackground;
    frame.editObjects().push_back(std::make_unique<PrintTemplateObject>());
    made->pages.push_back(std::move(frame));
    PrintTemplatePage more;
    more.setName("More");
    more.type = kPageContinuation;
    more.setBackgroundPageName("Frame");
    more.editObjects().push_back(textBox(0, 14400, {}, true));
    more.editObjects().push_back(textBox(0, 14400, {}, true));
    made->pages.push_back(std::move(more));
    return made;
}

void BM_BuildPageList(benchmark::State& state) {
    auto printTemplate = sheetTemplate(static_cast<int>(state.range(0)));
    LineCounter services;
    for (auto _ : state) {
        auto copy = buildPageList(*printTemplate, services);
        benchmark::DoNotOptimize(copy);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildPageList)->Arg(1000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
