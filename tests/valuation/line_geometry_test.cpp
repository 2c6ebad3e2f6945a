/*
 * Checks the pixel arithmetic of list lines: the connector lines of the item tree, the shortening
 * of texts that do not fit, and the room header labels may take. Widths are passed in or computed
 * by a simple measuring function, so no drawing surface is involved. The tree tests build their
 * items through the fixture, and the other two work from plain tables.
 */
#include "sheet/item_record.h"
#include "valuation/line_geometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const LineRect kRect{10, 20, 300, 36};
// Halfway between top 20 and bottom 36, where the horizontal stroke of a connector lies.
constexpr int kMiddle = 28;

// A sublist tree three levels deep: top > mid > low > leaf, each with an
// optional later sibling on its own level.
class TreeConnectorTest : public testing::Test {
  protected:
    // Adds the child after its existing siblings and derives its depth from the parent, so a tree
    // must be built from the top down. A line of -1 marks an item that is not shown.
    static ItemRecord& appendChild(ItemRecord& parent, int line) {
        std::unique_ptr<ItemRecord>* slot = &parent.firstChild;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<ItemRecord>();
        (*slot)->parent = &parent;
        (*slot)->depth = parent.depth + 1;
        (*slot)->line = line;
        return **slot;
    }

    ItemRecord top;
};

TEST_F(TreeConnectorTest, AncestorsWithLaterShownSiblingsDrawThroughTheLine) {
    struct Case {
        int midSiblingLine; // -1: the sibling has no line
        int lowSiblingLine;
        int leafSiblingLine;
        std::vector<LineSegment> expected;
    };
    // The leaf's connector: left edge 10, 16 for each of the two levels above its own, and 12 into
    // its indent, which makes 54. The ancestors' lines lie 16 apart at 38 and 22.
    const int own = 10 + 16 * 2 + 12;
    // The vertical stroke runs to the bottom only if a later sibling is shown, and otherwise stops
    // at the middle. The line at 38 depends on low's sibling and the one at 22 on mid's. Order
    // matters in the comparison: own strokes first, then the ancestors from the nearest outward.
    const Case cases[] = {
        {9, 8, 7, {{own, 20, own, 36}, {own, 28, own + 8, 28}, {38, 20, 38, 36}, {22, 20, 22, 36}}},
        {9, -1, -1, {{own, 20, own, kMiddle}, {own, 28, own + 8, 28}, {22, 20, 22, 36}}},
        {-1, -1, -1, {{own, 20, own, kMiddle}, {own, 28, own + 8, 28}}},
    };
    for (const Case& c : cases) {
        // Drops the previous case's tree, whose siblings would otherwise still count.
        top.firstChild.reset();
        ItemRecord& mid = appendChild(top, 1);
        ItemRecord& low = appendChild(mid, 2);
        ItemRecord& leaf = appendChild(low, 3);
        appendChild(low, c.leafSiblingLine);
        appendChild(mid, c.lowSiblingLine);
        appendChild(top, c.midSiblingLine);
        ASSERT_EQ(leaf.depth, 3);
        EXPECT_EQ(treeConnectors(leaf, kRect), c.expected) << c.leafSiblingLine;
    }
}

TEST_F(TreeConnectorTest, TopLevelLinesHaveNoConnectors) {
    EXPECT_TRUE(treeConnectors(top, kRect).empty());
}

TEST(FitColumnTextTest, ShortensTextsWiderThanTheColumn) {
    auto measure = [](std::string_view text) { return static_cast<int>(text.size()) * 6; };
    struct Case {
        const char* text;
        int width;
        const char* expected;
    };
    // At 6 pixels a character the name needs exactly 54 and still fits. At 53, "Longs..." takes 48
    // and one more letter would be too wide. The dots are the shortest result, even at width 10
    // where they need 18.
    const Case cases[] = {
        {"Longsword", 54, "Longsword"}, {"Longsword", 53, "Longs..."}, {"Longsword", 40, "Lon..."},
        {"Longsword", 24, "L..."},      {"Longsword", 10, "..."},      {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitColumnText(c.text, c.width, measure), c.expected) << c.width;
}

} // namespace

// Column labels wider than their columns take the free room beside them.
TEST(HeaderTextSpansTest, LabelsTakeTheFreeRoomBesideThem) {
    constexpr int kGap = 4;
    const LineColumn name{5, 154, kLineAlignLeft};
    const LineColumn score{161, 189, kLineAlignRight};
    const LineColumn points{196, 231, kLineAlignRight};
    struct Case {
        const char* what;
        std::vector<LineColumn> columns;
        // Label widths in pixels, in the same order as the columns.
        std::vector<int> widths;
        std::vector<ColumnSpan> expected;
    };
    // In the second case points grows left to 231 - 40 = 191, so score must end at 187 and starts
    // at 151, and name gives way to 147; the gap of 4 is kept each time. In the third, score and
    // points can only grow until they are 4 pixels from the column before them.
    const Case cases[] = {
        {"labels that fit stay where the format puts them",
         {name, score, points},
         {30, 20, 20},
         {{5, 154}, {161, 189}, {196, 231}}},
        {"right-aligned labels reach left; the one before moves to make room",
         {name, score, points},
         {57, 36, 40},
         {{5, 147}, {151, 187}, {191, 231}}},
        {"without room they stay cut",
         {{5, 20, kLineAlignLeft}, {27, 40, kLineAlignRight}, {47, 60, kLineAlignRight}},
         {57, 36, 40},
         {{5, 20}, {24, 40}, {44, 60}}},
        {"a left-aligned label reaches right up to the next label",
         {{5, 40, kLineAlignLeft}, {100, 150, kLineAlignRight}},
         {60, 20},
         {{5, 65}, {100, 150}}},
        {"a right-aligned label never passes the start of the line",
         {{5, 20, kLineAlignRight}},
         {40},
         {{5, 20}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(headerTextSpans(c.columns, c.widths, kGap), c.expected) << c.what;
}
