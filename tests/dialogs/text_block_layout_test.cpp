/*
 * Lays out text blocks on a fake device with fixed character sizes, so that expected positions can
 * be worked out by hand. The device records text runs and lines instead of drawing them, and
 * layOut() wraps one drawing call and hands back the runs with the place where the text stopped.
 * Tests vary one side of the style at a time: wrapping, justification, columns, indents, rotation,
 * tabs and rules. One test calls the layout twice, measuring and then drawing, and requires the
 * same end.
 */
#include "dialogs/text_block_layout.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

struct DrawnRun {
    int x;
    int y;
    std::string text;
    bool operator==(const DrawnRun&) const = default;
};

// Every character 10 wide, lines 20 high, and 1440 pixels an inch, so that
// a pixel is a twip.
class FixedWidthDevice : public TextBlockDevice {
  public:
    int pixelsPerInchX() const override { return 1440; }
    int pixelsPerInchY() const override { return 1440; }
    // Ignoring the font keeps the sizes the same whatever style a test sets.
    void selectFont(const TextStyle&) override {}
    int fontHeight() override { return 20; }
    int textWidth(std::string_view text) override { return 10 * static_cast<int>(text.size()); }
    void setTextColor(uint32_t) override {}
    void drawText(int x, int y, std::string_view text) override {
        runs.push_back({x, y, std::string(text)});
    }
    void fillRect(int, int, int, int, uint32_t) override {}
    void drawLine(int x1, int y1, int x2, int y2, int) override {
        lines.push_back({x1, y1, x2, y2});
    }

    std::vector<DrawnRun> runs;
    std::vector<std::array<int, 4>> lines;
};

struct Layout {
    std::vector<DrawnRun> runs;
    // Offset in the text where the next block would go on. It equals the text's length when
    // everything fitted and is empty when the layout was refused.
    std::optional<std::size_t> stop;
    TextBlockPoint end;
};

Layout layOut(const std::string& text, TextBlockRect rect, TextStyle style = {},
              bool continuation = false) {
    // A new device for each call, so runs of an earlier block don't mix with those of the next.
    FixedWidthDevice device;
    Layout layout;
    layout.end = {rect.left, rect.top};
    TextStyle current;
    layout.stop = layoutTextBlock(device, false, text, style, continuation, true, rect, &layout.end,
                                  &current);
    layout.runs = device.runs;
    return layout;
}

TEST(TextBlockLayoutTest, WordsWrapAndLongWordsAreCut) {
    // "aaa bbb" takes 70 of the 75 pixels, and " ccc" would bring it to 110, so it wraps.
    EXPECT_EQ(layOut("aaa bbb ccc", {0, 0, 75, 100}).runs,
              (std::vector<DrawnRun>{{0, 0, "aaa"}, {40, 0, "bbb"}, {0, 20, "ccc"}}));
    // With no space to break at, a line takes the four whole characters that fit into 45 pixels.
    EXPECT_EQ(layOut("abcdefghij", {0, 0, 45, 100}).runs,
              (std::vector<DrawnRun>{{0, 0, "abcd"}, {0, 20, "efgh"}, {0, 40, "ij"}}));
    // A paragraph break starts the next line at the first indent.
    TextStyle indented;
    indented.firstIndent = 20;
    EXPECT_EQ(layOut("ab\r\ncd", {0, 0, 200, 100}, indented).runs,
              (std::vector<DrawnRun>{{20, 0, "ab"}, {20, 20, "cd"}}));
}

TEST(TextBlockLayoutTest, JustificationByStyle) {
    struct Case {
        int16_t justification;
        std::vector<DrawnRun> runs;
    };
    // "aa bb" is 50 wide and leaves 25 of the 75 pixels. Right puts all 25 in front; centre puts
    // 12 there, half of 25 rounded down; full adds them to the single gap, so "bb" moves from 30
    // to 55. "cc" alone leaves 55, which gives 55, 27 and 0.
    const Case cases[] = {
        {kJustifyRight, {{25, 0, "aa"}, {55, 0, "bb"}, {55, 20, "cc"}}},
        {kJustifyCentre, {{12, 0, "aa"}, {42, 0, "bb"}, {27, 20, "cc"}}},
        // The last line of the paragraph is never spread.
        {kJustifyFull, {{0, 0, "aa"}, {55, 0, "bb"}, {0, 20, "cc"}}},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.justification = c.justification;
        EXPECT_EQ(layOut("aa bb cc", {0, 0, 75, 100}, style).runs, c.runs) << c.justification;
    }
}

TEST(TextBlockLayoutTest, TwoColumnsSecondStartsAfterTheSpacing) {
    TextStyle style;
    style.columns = 2;
    style.columnSpacing = 1440;
    // Seven inches less one inch of spacing leave two columns of three inches, so the second
    // starts at four inches. The height of 40 holds two lines, which sends "cc" there.
    const Layout layout = layOut("aa\r\nbb\r\ncc", {0, 0, 7 * 1440, 40}, style);
    EXPECT_EQ(layout.runs,
              (std::vector<DrawnRun>{{0, 0, "aa"}, {0, 20, "bb"}, {4 * 1440, 0, "cc"}}));
    // The length of the whole text, line breaks included: nothing is left over.
    EXPECT_EQ(layout.stop, 10u);
}

TEST(TextBlockLayoutTest, TextThatDoesNotFitContinuesInTheNextBlock) {
    TextStyle style;
    style.leftIndent = 10;
    style.firstIndent = 30;
    const std::string text = "one two three four";
    const Layout first = layOut(text, {0, 0, 95, 40}, style);
    ASSERT_TRUE(first.stop);
    // The first indent counts from the block's edge and is not added to the left indent: 30, not
    // 40. "one two" would end at 100, past 95, so "two" starts the second line, and the height of
    // 40 is used up.
    EXPECT_EQ(first.runs, (std::vector<DrawnRun>{{30, 0, "one"}, {10, 20, "two"}}));
    EXPECT_EQ(text.substr(*first.stop), "three four");
    // Passed as a continuation, so "three" starts at the left indent of 10. Without that it would
    // be treated as a new paragraph and start at 30.
    const Layout rest = layOut(text.substr(*first.stop), {0, 0, 95, 40}, style, true);
    EXPECT_EQ(rest.runs, (std::vector<DrawnRun>{{10, 0, "three"}, {10, 20, "four"}}));
}

TEST(TextBlockLayoutTest, QuarterTurnDrawsUpwardsFromTheBottomLeft) {
    TextStyle style;
    // Angles are in tenths of a degree. "ab cd" needs 50 pixels and only 40 are there, so it
    // wraps, and the next line lies one line height to the right, at 120.
    style.angle = 900;
    const Layout layout = layOut("ab cd", {100, 50, 300, 90}, style);
    // Lines run along the 40-pixel height: "ab" then "cd" one line across.
    EXPECT_EQ(layout.runs, (std::vector<DrawnRun>{{100, 90, "ab"}, {120, 90, "cd"}}));
}

TEST(TextBlockLayoutTest, NeedAndKeepNextMoveTextToTheNextColumn) {
    TextStyle style;
    style.columns = 2;
    // The columns are 100 wide. After "aa" 30 of the 50 pixels in height are left, enough for "bb"
    // at (0, 20), so it is the command that moves it. The command line itself is not drawn.
    for (const char* command : {"@need -2", "@keepnext"}) {
        const std::string text = std::string("aa\r\n") + command + "\r\nbb";
        const Layout layout = layOut(text, {0, 0, 200, 50}, style);
        ASSERT_EQ(layout.runs.size(), 2u) << command;
        EXPECT_EQ(layout.runs[1], (DrawnRun{100, 0, "bb"})) << command;
    }
}

TEST(TextBlockLayoutTest, TabsMoveToStopsAndDefaultPositions) {
    TextStyle style;
    style.tabStops = {{100, kTabLeft}, {300, kTabRight}};
    // "cc" is 20 wide and ends at the right stop of 300, so it starts at 280. No stop is left for
    // "d", which goes to the default position at 720.
    EXPECT_EQ(layOut("a\tb\tcc\td", {0, 0, 1000, 100}, style).runs,
              (std::vector<DrawnRun>{{0, 0, "a"}, {100, 0, "b"}, {280, 0, "cc"}, {720, 0, "d"}}));
}

// A cell of a table (the text up to a tab) that reaches its stop is
// shortened with an ellipsis, or, with wrap at tabs, wraps inside its column;
// a tab in a hanging first line goes to the left indent.
TEST(TextBlockLayoutTest, TableCellsThatReachTheirStop) {
    struct Case {
        const char* text;
        uint32_t paragraphFlags;
        int16_t leftIndent;
        std::vector<DrawnRun> runs;
    };
    // Twelve characters need 120 pixels before the stop at 100, so seven are kept and three dots
    // fill the rest. With wrapping, "aa bb cc" takes 80 and "dd" would end at 110; it moves down,
    // and "x" follows on that last line, not the first. A cell of 50 stays whole. In the last case
    // the tab stops at the left indent of 50, before the stop at 100.
    const Case cases[] = {
        {"abcdefghijkl\tx", 0, 0, {{0, 0, "abcdefg..."}, {100, 0, "x"}}},
        {"aa bb cc dd\tx",
         kParagraphWrapTabs,
         0,
         {{0, 0, "aa"}, {30, 0, "bb"}, {60, 0, "cc"}, {0, 20, "dd"}, {100, 20, "x"}}},
        {"short\tx", kParagraphWrapTabs, 0, {{0, 0, "short"}, {100, 0, "x"}}},
        {"1.\tText", 0, 50, {{0, 0, "1."}, {50, 0, "Text"}}},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.tabStops = {{100, kTabLeft}, {300, kTabLeft}};
        style.paragraphFlags = c.paragraphFlags;
        style.leftIndent = c.leftIndent;
        EXPECT_EQ(layOut(c.text, {0, 0, 1000, 100}, style).runs, c.runs) << c.text;
    }
}

// Measuring must end where drawing does, or a page break lands elsewhere
// than the text that was measured for it.
TEST(TextBlockLayoutTest, MeasuringEndsWhereDrawingDoes) {
    TextStyle style;
    style.tabStops = {{100, kTabLeft}};
    const std::string text = "abcdefghijkl\tsome words\tthat wrap into a second line";
    std::optional<std::size_t> stops[2];
    TextBlockPoint ends[2];
    for (bool draw : {false, true}) {
        FixedWidthDevice device;
        TextStyle current;
        // The flag picks both the mode and the slot: 0 holds the measured result, 1 the drawn one.
        // The height of 20 has room for a single line.
        stops[draw] = layoutTextBlock(device, false, text, style, false, draw, {0, 0, 300, 20},
                                      &ends[draw], &current);
    }
    ASSERT_TRUE(stops[0]);
    // The shortened first cell still counts with its full text, so the offset points into the
    // original string.
    EXPECT_EQ(text.substr(*stops[0]), "that wrap into a second line");
    EXPECT_EQ(stops[0], stops[1]);
    EXPECT_EQ(ends[0].y, ends[1].y);
}

TEST(TextBlockLayoutTest, ColumnsThatDoNotFitAreRefused) {
    MessageRecorder messages;
    TextStyle style;
    style.columns = 3;
    style.columnSpacing = 100;
    // Three columns have two gaps of 100, more than the block's 150, so nothing is left for the
    // columns. The caller sees a missing stop and the user a message.
    EXPECT_FALSE(layOut("text", {0, 0, 150, 100}, style).stop);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Zero column width"});
}

} // namespace

TEST(TextBlockLayoutTest, HorizontalRulesByMode) {
    using Lines = std::vector<std::array<int, 4>>;
    // The text line above puts each rule at 20. In mode 0 a length of 0 spans all 400 pixels and
    // -100 covers the last 100; mode 2 centres 200 between 100 and 300. Mode 1 leaves gaps from 20
    // to 100 and from 220 to 300, and a length of 320 ends the last piece there.
    const struct {
        const char* command;
        Lines lines;
    } cases[] = {
        {"@hline 0 1 0", {{0, 20, 400, 20}}},
        {"@hline 0 1 -100", {{300, 20, 400, 20}}},
        {"@hline 2 1 200", {{100, 20, 300, 20}}},
        // Broken 80 twips before each left stop (not the right one at 200);
        // the stop at 350 lies beyond the rule's length.
        {"@hline 1 1 0", {{0, 20, 20, 20}, {100, 20, 220, 20}, {300, 20, 400, 20}}},
        {"@hline 1 1 320", {{0, 20, 20, 20}, {100, 20, 220, 20}, {300, 20, 320, 20}}},
    };
    for (const auto& c : cases) {
        TextStyle style;
        style.tabStops = {{100, kTabLeft}, {200, kTabRight}, {300, kTabLeft}};
        FixedWidthDevice device;
        TextBlockPoint end;
        TextStyle current;
        const std::string text = std::string("ab\r\n") + c.command + "\r\ncd";
        layoutTextBlock(device, false, text, style, false, true, {0, 0, 400, 100}, &end, &current);
        EXPECT_EQ(device.lines, c.lines) << c.command;
    }
}
