#pragma once
// The text ruler of the print-template designer, without its window: where
// its scale's ticks go, which tab stop a click takes, and what adding,
// dropping and removing tab stops and dragging the indents do to a text
// style. Ruler x positions are pixels from the ruler's left edge; the text's
// left edge (the scale's zero) lies at the margin.

#include "textformat/text_style.h"

#include <cstdint>
#include <string>
#include <vector>

struct RulerLayout {
    int32_t markerWidth = 0;  // W: the width of a tab-stop marker
    int32_t markerHeight = 0; // H
    int32_t pixelsPerInch = 96;
    int32_t indentWidth = 0; // the width of an indent marker

    int32_t margin() const { return markerWidth + 10; }
    int32_t toPixels(int32_t twips) const;
    int32_t toTwips(int32_t pixels) const;
};

struct RulerTick {
    int32_t x = 0;
    int32_t length = 0;
};

struct RulerNumber {
    int32_t x = 0; // the number is centred there
    std::string text;
};

struct RulerScale {
    std::vector<RulerTick> ticks;
    std::vector<RulerNumber> numbers;
};

// The scale over the text's width (pixels): centimetres in quarters with a
// longer tick at each half, or inches in eighths with one at each half.
RulerScale rulerScale(const RulerLayout& layout, bool centimetres, int32_t width);

constexpr int32_t kRulerHeight = 25;

// What a press on the ruler takes: the tab-kind box, the first-line indent's
// marker (its upper half), the left indent's, or the row of tab stops.
enum class RulerTarget { none, kindBox, firstIndent, leftIndent, tabStops };
RulerTarget rulerTargetAt(const TextStyle& style, const RulerLayout& layout, int32_t x, int32_t y);

// The tab kind after the one shown in the ruler's kind box.
int32_t nextTabKind(int32_t kind);

// The first stop whose marker takes in the ruler's x, or -1.
int tabStopAt(const TextStyle& style, const RulerLayout& layout, int32_t x);

// Adds a stop after those at the same position or before; its index.
int insertTabStop(TextStyle& style, int16_t position, int16_t kind);
void removeTabStop(TextStyle& style, int index);

// A dragged stop let go inside the ruler at its pixel position plus the
// distance (not left of the zero): it keeps its kind, and a stop it lands on
// (within a pixel) goes. Its new index.
int dropTabStop(TextStyle& style, const RulerLayout& layout, int index, int32_t distance);

// An indent marker dragged to the pixel position, held between the text's
// left edge and its width less twice the pen; the indent in twips.
int16_t draggedIndent(const RulerLayout& layout, int32_t pixels, int32_t textWidth,
                      int32_t penWidth);
