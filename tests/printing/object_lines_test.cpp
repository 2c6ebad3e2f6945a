#include "printing/object_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

PrintTemplateObject objectAt(int16_t type, DevicePoints device, int16_t pen) {
    PrintTemplateObject object;
    object.type = type;
    object.device = device;
    object.attributes.penWidth = pen;
    return object;
}

TEST(CellLines, DivideTheBoxAndStopHalfAPenShortOfTheFarEdges) {
    PrintTemplateObject box = objectAt(kObjectRectangle, {10, 20, 110, 80}, 8);
    setCells(box.attributes, 4, 3);
    EXPECT_THAT(cellLines(box),
                ElementsAre(DeviceSegment{{35, 20}, {35, 76}}, DeviceSegment{{60, 20}, {60, 76}},
                            DeviceSegment{{85, 20}, {85, 76}}, DeviceSegment{{10, 40}, {106, 40}},
                            DeviceSegment{{10, 60}, {106, 60}}));
    EXPECT_TRUE(dividedIntoCells(box));
}

TEST(CellLines, NeedTwoCellsAndABoxThatTakesThem) {
    struct Case {
        int16_t type;
        int across, down;
        std::size_t lines;
    };
    for (const Case& c : {Case{kObjectRectangle, 1, 0, 0}, Case{kObjectTextBox, 0, 2, 1},
                          Case{kObjectFlowText, 3, 0, 2}, Case{kObjectRoundRectangle, 2, 2, 2},
                          Case{kObjectEllipse, 4, 4, 0}, Case{kObjectPictureReference, 2, 2, 0}}) {
        PrintTemplateObject object = objectAt(c.type, {0, 0, 100, 100}, 1);
        setCells(object.attributes, c.across, c.down);
        EXPECT_EQ(c.lines, cellLines(object).size()) << "type " << c.type;
        EXPECT_EQ(c.lines > 0, dividedIntoCells(object)) << "type " << c.type;
    }
}

TEST(RuledLines, LieUnderEveryWholeTextLineOfEachColumn) {
    // 110 high with 30-unit lines every 40: lines end at 30, 70 and 110.
    RuledLines one = ruledLines({{0, 0, 200, 110}, 30, 40, 1, 0});
    EXPECT_THAT(one.columnLefts, ElementsAre(0));
    EXPECT_EQ(200, one.columnWidth);
    EXPECT_THAT(one.rows, ElementsAre(30, 70, 110));

    // Without a line height the text height is the step; a line that would
    // end below the box is left out.
    RuledLines plain = ruledLines({{0, 10, 200, 109}, 30, 0, 1, 0});
    EXPECT_THAT(plain.rows, ElementsAre(40, 70, 100));

    // Three columns 10 apart in 101: each 27 wide, the last ending at the
    // right edge.
    RuledLines three = ruledLines({{0, 0, 101, 30}, 30, 0, 3, 10});
    EXPECT_EQ(27, three.columnWidth);
    EXPECT_THAT(three.columnLefts, ElementsAre(0, 37, 74));
    EXPECT_THAT(three.rows, ElementsAre(30));
}

TEST(RuledLines, HostileStylesStayBounded) {
    // A step that rounds to nothing moves by the text height; columns narrower than a
    // unit, a box lower than a line and a font without height give none.
    EXPECT_EQ(3u, ruledLines({{0, 0, 10, 100}, 30, -5, 1, 0}).rows.size());
    EXPECT_EQ(71u, ruledLines({{0, 0, 10, 100}, 30, 1, 1, 0}).rows.size());
    EXPECT_TRUE(ruledLines({{0, 0, 100, 100}, 10, 0, 32767, 0}).columnLefts.empty());
    EXPECT_TRUE(ruledLines({{0, 0, 100, 20}, 30, 0, 1, 0}).rows.empty());
    EXPECT_TRUE(ruledLines({{0, 0, 100, 100}, 0, 0, 1, 0}).rows.empty());
}

TEST(LineBars, WideStraightLinesAreBarsReachingHalfTheirWidthBeyondTheEnds) {
    EXPECT_EQ((DeviceRect{6, 16, 104, 24}),
              lineBar(objectAt(kObjectHorizontalLine, {100, 20, 10, 20}, 8)));
    EXPECT_EQ((DeviceRect{47, 7, 54, 63}),
              lineBar(objectAt(kObjectVerticalLine, {50, 10, 50, 60}, 7)));
    EXPECT_FALSE(lineBar(objectAt(kObjectHorizontalLine, {10, 20, 100, 20}, 1)));
    EXPECT_FALSE(lineBar(objectAt(kObjectLine, {10, 20, 100, 40}, 8)));
}

} // namespace
