/*
 * Checks the text ruler's arithmetic without opening a window: tab stops, indents, the drawn scale
 * and what a press hits. Presses and drags come in pixels while a TextStyle keeps its positions in
 * twips, so the expected values convert between the two through kLayout. A test that needs a style
 * builds its own, and inserting, dropping or removing a stop changes that style in place.
 */
#include "printing/text_ruler.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Markers 8 wide and 6 high: the margin is 18 pixels; 96 pixels per inch,
// so 15 twips a pixel.
const RulerLayout kLayout{8, 6, 96};

// Plain pairs let a test compare position, kind and order with a single ==.
std::vector<std::pair<int, int>> stops(const TextStyle& style) {
    std::vector<std::pair<int, int>> listed;
    for (const TabStop& stop : style.tabStops)
        listed.push_back({stop.position, stop.kind});
    return listed;
}

TEST(TextRuler, TheKindBoxCyclesThroughTheFourKinds) {
    int32_t kind = kTabLeft;
    for (int click = 0; click < 4; ++click)
        kind = nextTabKind(kind);
    EXPECT_EQ(kTabLeft, kind);
    EXPECT_EQ(kTabRight, nextTabKind(kTabLeft));
}

TEST(TextRuler, StopsGoInOrderAndStopsAtOnePlaceKeepTheirOrder) {
    TextStyle style;
    insertTabStop(style, 1440, kTabLeft);
    insertTabStop(style, 720, kTabRight);
    EXPECT_EQ(2, insertTabStop(style, 1440, kTabDecimal)) << "after the stop already there";
    EXPECT_EQ(
        (std::vector<std::pair<int, int>>{{720, kTabRight}, {1440, kTabLeft}, {1440, kTabDecimal}}),
        stops(style));
    // A click takes the first stop whose marker (8 wide, centred) it falls in.
    EXPECT_EQ(0, tabStopAt(style, kLayout, 18 + 48 - 4));
    // The marker of the stop at 720 twips, 48 pixels, covers 62 to 69: its left edge hits, and 70,
    // one past its right edge, misses.
    EXPECT_EQ(-1, tabStopAt(style, kLayout, 18 + 48 + 4));
    EXPECT_EQ(1, tabStopAt(style, kLayout, 18 + 96));
    removeTabStop(style, 0);
    EXPECT_EQ(2u, style.tabStops.size());
}

TEST(TextRuler, DroppingAStopMovesItAndReplacesOneItLandsOn) {
    TextStyle style;
    insertTabStop(style, 720, kTabCentre); // 48 pixels
    insertTabStop(style, 1440, kTabRight); // 96 pixels
    // Dragged 47 pixels right it lands within a pixel of the other.
    int index = dropTabStop(style, kLayout, 0, 47);
    // 48 + 47 = 95 pixels is 1425 twips. The stop at 96 pixels gives way although the two
    // positions differ by one, and the dropped stop keeps its own position and kind.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1425, kTabCentre}}), stops(style));
    EXPECT_EQ(0, index);
    // Far left of the zero it stops there, kind kept.
    dropTabStop(style, kLayout, 0, -500);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, kTabCentre}}), stops(style));
    EXPECT_EQ(-1, dropTabStop(style, kLayout, 3, 10));
}

TEST(TextRuler, IndentsStayWithinTheText) {
    EXPECT_EQ(0, draggedIndent(kLayout, -20, 200, 3));
    EXPECT_EQ(194 * 15, draggedIndent(kLayout, 500, 200, 3)) << "width less twice the pen";
    // Counted from the text's edge, without the 18 pixels of margin: 10 * 15 = 150.
    EXPECT_EQ(150, draggedIndent(kLayout, 10, 200, 3));
}

TEST(TextRuler, TheScaleHasHalvesAndFinerTicksPerUnit) {
    auto lengthsAt = [](const RulerScale& scale, int32_t x) {
        std::vector<int32_t> lengths;
        for (const RulerTick& tick : scale.ticks)
            if (tick.x == x)
                lengths.push_back(tick.length);
        return lengths;
    };
    const RulerScale inches = rulerScale(kLayout, false, 100);
    EXPECT_EQ(std::vector<int32_t>{4}, lengthsAt(inches, 18 + 48)) << "each half inch";
    EXPECT_EQ(std::vector<int32_t>{2}, lengthsAt(inches, 18 + 12)) << "each eighth";
    // Seven eighths into the second inch: 100 pixels barely enter that inch, yet it is ruled and
    // numbered as a whole.
    EXPECT_EQ(std::vector<int32_t>{2}, lengthsAt(inches, 18 + 96 + 84));
    ASSERT_EQ(2u, inches.numbers.size());
    EXPECT_EQ("1", inches.numbers[0].text);
    EXPECT_EQ(18 + 96, inches.numbers[0].x);

    const RulerScale centimetres = rulerScale(kLayout, true, 40);
    // A centimetre is 37.8 pixels at 96 per inch; its half, 18.9, and its quarter, 9.45, are cut
    // down to 18 and 9.
    EXPECT_EQ(std::vector<int32_t>{4}, lengthsAt(centimetres, 18 + 18)) << "each half centimetre";
    EXPECT_EQ(std::vector<int32_t>{2}, lengthsAt(centimetres, 18 + 9)) << "each 2.5 millimetres";
    EXPECT_EQ("2", centimetres.numbers[1].text);
}

TEST(TextRuler, APressTakesTheBoxTheIndentMarkersOrTheStopRow) {
    // Indent markers 9 wide; the first line indented half an inch (48
    // pixels), the left indent at the text's edge.
    RulerLayout layout = kLayout;
    layout.indentWidth = 9;
    TextStyle style;
    // The first-line marker starts at its indent and runs right: 48 to 56 hits and 57 misses. The
    // style has no tab stops, so the tabStops target below stands for the row itself, from x 19
    // and y 18 on.
    style.firstIndent = 720;
    const struct {
        int32_t x, y;
        RulerTarget target;
    } cases[] = {
        {2, 7, RulerTarget::kindBox},
        {13, 16, RulerTarget::kindBox},
        {14, 7, RulerTarget::none},
        {18 + 48, 3, RulerTarget::firstIndent},
        {18 + 56, 8, RulerTarget::firstIndent},
        {18 + 57, 5, RulerTarget::none},
        {18, 9, RulerTarget::leftIndent},
        {18 + 48, 10, RulerTarget::none},
        {18 + 48, 18, RulerTarget::tabStops},
        {18, 20, RulerTarget::none},
        {19, 17, RulerTarget::none},
        {19, 18, RulerTarget::tabStops},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.target, rulerTargetAt(style, layout, c.x, c.y)) << c.x << "," << c.y;
}

} // namespace
