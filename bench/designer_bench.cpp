// What a mouse move costs in the print-template designer: hit testing the
// point through the page's index, and working out the area to repaint for
// the selection's outlines while it is dragged; and what building the index
// again after an edit costs. Pages of 1k, 5k, 20k and 80k objects (beyond the
// 1,000 a page takes, to show the growth), shapes of several kinds laid out
// in a grid, every tenth selected.
// Run: designer_bench --benchmark_min_time=0.05

#include "printing/template_editor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<PrintTemplate> gridTemplate(int count) {
    auto made = newPrintTemplate();
    made->pixelsPerInchX = 96;
    made->pixelsPerInchY = 96;
    constexpr int16_t kTypes[] = {kObjectRectangle,      kObjectEllipse, kObjectLine,
                                  kObjectHorizontalLine, kObjectPolygon, kObjectText};
    PrintTemplatePage& page = made->pages[0];
    for (int i = 0; i < count; ++i) {
        auto object = std::make_unique<PrintTemplateObject>();
        object->type = kTypes[i % 6];
        object->x1 = (i % 200) * 300;
        object->y1 = (i / 200) * 300;
        object->x2 = object->x1 + 200;
        object->y2 = object->type == kObjectHorizontalLine ? object->y1 : object->y1 + 200;
        object->attributes.flags = (i % 2) ? kAttributeFilled : kAttributeFramed;
        object->attributes.penWidthTwips = 20;
        object->sides = 6;
        object->flags = i % 10 == 0 ? uint32_t{kObjectSelected} : 0u;
        updateObjectDeviceCoords(*made, *object);
        updateObjectBounds(*object);
        page.editObjects().push_back(std::move(object));
    }
    return made;
}

void BM_HitTest(benchmark::State& state) {
    auto made = gridTemplate(static_cast<int>(state.range(0)));
    TemplateEditor editor(*made);
    int32_t x = 0;
    for (auto _ : state) {
        // Over the grid, on objects and between them.
        HitResult hit = editor.hitTest({(x * 37) % 4000, (x * 53) % 4000});
        benchmark::DoNotOptimize(hit);
        ++x;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HitTest)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMicrosecond);

// The area the selection's outlines cover while it is dragged.
void BM_DragOutlineArea(benchmark::State& state) {
    auto made = gridTemplate(static_cast<int>(state.range(0)));
    TemplateEditor editor(*made);
    for (auto _ : state) {
        DeviceRect area = editor.selectionBounds();
        benchmark::DoNotOptimize(area);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DragOutlineArea)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMicrosecond);

void BM_RebuildIndex(benchmark::State& state) {
    auto made = gridTemplate(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        HitIndex index;
        index.build(made->pages[0]);
        benchmark::DoNotOptimize(index);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RebuildIndex)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(80000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
