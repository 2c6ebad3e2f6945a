/*
 * Lays out the ruler's scale, finds what lies under the mouse, and edits a style's tab stops and
 * indents. Styles keep twips while the mouse works in pixels, so RulerLayout converts between
 * them. insertTabStop keeps the stops ordered by position, and dropTabStop goes through it to
 * preserve that order.
 */
#include "printing/text_ruler.h"

#include "printing/printer_metrics.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

int32_t RulerLayout::toPixels(int32_t twips) const {
    return twipsToDevice(twips, pixelsPerInch);
}

int32_t RulerLayout::toTwips(int32_t pixels) const {
    return deviceToTwips(pixels, pixelsPerInch);
}

RulerScale rulerScale(const RulerLayout& layout, bool centimetres, int32_t width) {
    // 567 twips are a centimetre, rounded from 1440 / 2.54.
    const int32_t unit = centimetres ? 567 : kTwipsPerInch;
    const int32_t divisions = centimetres ? 4 : 8;
    const int32_t m = layout.margin();
    RulerScale scale;
    scale.ticks.push_back({m, 11});
    int32_t q = 0;
    // Each unit advances by at least a pixel, so the loop ends for any width.
    for (int32_t n = 1; q <= width; ++n) {
        // Worked out from zero each time, so rounding does not add up along the ruler. At 96
        // pixels per inch the first inch ends at 96, with its half at 48 and its first eighth at
        // 12, all from the margin.
        const int32_t next = layout.toPixels(n * unit);
        scale.ticks.push_back({m + q + layout.toPixels(unit / 2), 4});
        for (int32_t k = 1; k < divisions; ++k) {
            // The half already has its longer tick.
            if (k * 2 != divisions)
                scale.ticks.push_back({m + q + layout.toPixels(unit * k / divisions), 2});
        }
        scale.numbers.push_back({m + next, std::to_string(n)});
        // At a resolution where a unit rounds to no pixels, q would stand still and the loop would
        // not end.
        if (next <= q)
            break;
        q = next;
    }
    return scale;
}

RulerTarget rulerTargetAt(const TextStyle& style, const RulerLayout& layout, int32_t x, int32_t y) {
    const int32_t w = layout.markerWidth;
    const int32_t h = layout.markerHeight;
    const int32_t boxTop = (kRulerHeight - h) / 2 - 2;
    if (x >= 2 && x < 2 + w + 4 && y >= boxTop && y < boxTop + h + 4)
        return RulerTarget::kindBox;
    auto onMarker = [&](int16_t indent) {
        const int32_t left = layout.margin() + layout.toPixels(indent);
        return x >= left && x < left + layout.indentWidth;
    };
    // The two indent markers may share an x, so their bands of y, 3 to 8 and 9 to 13, tell them
    // apart.
    if (onMarker(style.firstIndent) && y >= 3 && y < 9)
        return RulerTarget::firstIndent;
    if (onMarker(style.leftIndent) && y >= 9 && y < 14)
        return RulerTarget::leftIndent;
    if (y > 23 - h && x > layout.margin())
        return RulerTarget::tabStops;
    return RulerTarget::none;
}

int32_t nextTabKind(int32_t kind) {
    return (kind + 1) % 4;
}

int tabStopAt(const TextStyle& style, const RulerLayout& layout, int32_t x) {
    const int32_t w = layout.markerWidth;
    for (std::size_t i = 0; i < style.tabStops.size(); ++i) {
        const int32_t p = layout.toPixels(style.tabStops[i].position);
        // Centres the marker on its stop: a width of 9 covers 4 pixels either side. Where markers
        // overlap, the earlier stop wins.
        const int32_t offset = (x - layout.margin()) - p + w / 2;
        if (offset >= 0 && offset < w)
            return static_cast<int>(i);
    }
    return -1;
}

int insertTabStop(TextStyle& style, int16_t position, int16_t kind) {
    auto& stops = style.tabStops;
    // Goes before the first stop further right, hence after those at an equal position.
    const auto at = std::find_if(stops.begin(), stops.end(), [position](const TabStop& stop) {
        return stop.position > position;
    });
    TabStop added;
    added.position = position;
    added.kind = kind;
    const auto inserted = stops.insert(at, added);
    return static_cast<int>(inserted - stops.begin());
}

void removeTabStop(TextStyle& style, int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < style.tabStops.size())
        style.tabStops.erase(style.tabStops.begin() + index);
}

int dropTabStop(TextStyle& style, const RulerLayout& layout, int index, int32_t distance) {
    if (index < 0 || static_cast<std::size_t>(index) >= style.tabStops.size())
        return -1;
    // Copied, because the removal below destroys the original.
    const TabStop dragged = style.tabStops[static_cast<std::size_t>(index)];
    const int32_t pixels = std::max(0, layout.toPixels(dragged.position) + distance);
    // Taken out before the search, or the stop could be found as its own neighbour.
    removeTabStop(style, index);
    for (std::size_t i = 0; i < style.tabStops.size(); ++i) {
        if (std::abs(layout.toPixels(style.tabStops[i].position) - pixels) <= 1) {
            removeTabStop(style, static_cast<int>(i));
            // At most one neighbour is replaced, and its removal has shifted the indexes.
            break;
        }
    }
    const int32_t twips =
        std::min<int32_t>(layout.toTwips(pixels), std::numeric_limits<int16_t>::max());
    // The index returned can differ from the one passed in, since the stop may have moved past
    // others.
    return insertTabStop(style, static_cast<int16_t>(twips), dragged.kind);
}

int16_t draggedIndent(const RulerLayout& layout, int32_t pixels, int32_t textWidth,
                      int32_t penWidth) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow. A
    // text width of 300 with a pen of 2 holds the indent to 296.
    const int32_t held = std::clamp(pixels, 0, std::max(0, textWidth - 2 * penWidth));
    return static_cast<int16_t>(
        std::min<int32_t>(layout.toTwips(held), std::numeric_limits<int16_t>::max()));
}
