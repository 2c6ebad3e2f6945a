// The text ruler over the designer's selected text: it follows the
// selection and the Show Rulers switch, and the mouse on it changes the
// text's tab stops and indents, which Undo takes back and Save keeps.
#include "printing/template_editor.h"
#include "printing/ui/designer_state.h"
#include "printing/ui/printer.h"
#include "printing/ui/text_ruler_window.h"
#include "resources/resource.h"
#include "tests/printing/ui/designer_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The markers are 9 by 7 pixels: the scale's zero is 19 pixels in and the
// row of tab stops starts below y = 16.
constexpr int kMargin = 19;
constexpr int kStopRow = 20;

class DesignerRulerTest : public DesignerTest {
  protected:
    void SetUp() override {
        DesignerTest::SetUp();
        designerSettings().showRuler = true;
    }

    HWND rulerOf(HWND window) { return FindWindowExA(window, nullptr, kRulerWindowClass, nullptr); }

    void rulerPress(HWND ruler, int x, int y) {
        SendMessageA(ruler, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    }
    void rulerMove(HWND ruler, int x, int y) {
        SendMessageA(ruler, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    }
    void rulerRelease(HWND ruler, int x, int y) {
        SendMessageA(ruler, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        pumpMessages();
    }
    void rulerClick(HWND ruler, int x, int y) {
        rulerPress(ruler, x, y);
        rulerRelease(ruler, x, y);
    }

    static std::vector<std::pair<int, int>> stops(const PrintTemplateObject& object) {
        std::vector<std::pair<int, int>> listed;
        for (const TabStop& stop : object.extras().textStyle.tabStops)
            listed.push_back({stop.position, stop.kind});
        return listed;
    }
};

TEST_F(DesignerRulerTest, TheRulerSitsOverTheSelectedTextAndFollowsTheSwitch) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string name = copyOfSampleTemplate("vell-ruler-follow");
    HWND window = openDesigner(name);
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    auto& objects = shown.pages[0].objects();
    PrintTemplateObject* title = objects[1].get();
    ASSERT_EQ(kObjectText, title->type);
    EXPECT_FALSE(rulerOf(window)) << "nothing selected";

    click(window, centreOf(*title));
    HWND ruler = rulerOf(window);
    ASSERT_TRUE(ruler);
    EXPECT_TRUE(IsWindowVisible(ruler));
    EXPECT_TRUE(title->flags & kObjectHasRuler);
    RECT place;
    GetWindowRect(ruler, &place);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    const int pen = title->attributes.penWidth;
    EXPECT_EQ(title->bounds.x1 - kMargin + pen, place.left);
    EXPECT_EQ(title->bounds.y1 - 25, place.top);
    EXPECT_EQ(25, place.bottom - place.top);
    EXPECT_EQ(title->bounds.x2 - title->bounds.x1 + kMargin - 2 * pen, place.right - place.left);

    // Moved with the object.
    SendMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
    GetWindowRect(ruler, &place);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(title->bounds.y1 - 25, place.top);

    command(IDM_SHOW_RULERS);
    EXPECT_FALSE(rulerOf(window)) << "the switch turned off";
    EXPECT_FALSE(title->flags & kObjectHasRuler);
    HMENU menu = GetMenu(frame);
    SendMessageA(frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_FALSE(GetMenuState(menu, IDM_SHOW_RULERS, MF_BYCOMMAND) & MF_CHECKED);
    command(IDM_SHOW_RULERS);
    EXPECT_TRUE(rulerOf(window)) << "on again over the selected text";

    // Deselected, and a rectangle selected: no ruler.
    click(window, {150, 300});
    EXPECT_FALSE(rulerOf(window));
    command(IDM_TOOL_RECTANGLE);
    press(window, {300, 420});
    dragTo(window, {330, 440});
    release(window, {360, 450});
    EXPECT_FALSE(rulerOf(window));
    // A text object drawn gets one at once.
    command(IDM_TOOL_TEXT);
    press(window, {300, 500});
    dragTo(window, {400, 520});
    release(window, {450, 540});
    EXPECT_TRUE(rulerOf(window));
    EXPECT_TRUE(objects.back()->flags & kObjectHasRuler);
    // Another text selected takes the ruler; deleted, the ruler goes with it.
    click(window, centreOf(*title));
    EXPECT_TRUE(rulerOf(window));
    EXPECT_FALSE(objects.back()->flags & kObjectHasRuler);
    EXPECT_TRUE(title->flags & kObjectHasRuler);
    command(IDM_CLEAR);
    EXPECT_FALSE(rulerOf(window));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(DesignerRulerTest, TheMouseOnTheRulerSetsTabStopsAndIndents) {
    ASSERT_EQ(1, readDefaultPrinter());
    const std::string name = copyOfSampleTemplate("vell-ruler-stops");
    HWND window = openDesigner(name);
    ASSERT_TRUE(window);
    PrintTemplate& shown = *designerTemplate(window);
    auto& objects = shown.pages[0].objects();
    PrintTemplateObject* title = objects[1].get();
    click(window, centreOf(*title));
    HWND ruler = rulerOf(window);
    ASSERT_TRUE(ruler);
    const int twipsPerPixel = 1440 / shown.pixelsPerInchX;
    ASSERT_TRUE(title->extras().textStyle.tabStops.empty());
    shown.flags &= ~kTemplateModified;

    // The kind box: four clicks come back to left tabs; one more gives right.
    for (int i = 0; i < 4; ++i)
        rulerClick(ruler, 6, 12);
    EXPECT_EQ(kTabLeft, shown.rulerTabKind);
    rulerClick(ruler, 6, 12);
    EXPECT_EQ(kTabRight, shown.rulerTabKind);
    EXPECT_FALSE(shown.flags & kTemplateModified) << "the kind is not part of the file";

    // A click on the stop row adds a stop of that kind where it was.
    rulerClick(ruler, kMargin + 40, kStopRow);
    EXPECT_THAT(stops(*title), testing::ElementsAre(std::pair{40 * twipsPerPixel, kTabRight}));
    EXPECT_TRUE(shown.flags & kTemplateModified);
    rulerClick(ruler, kMargin + 80, kStopRow);
    ASSERT_EQ(2u, stops(*title).size());

    // The second dragged onto the first replaces it, keeping its own kind.
    rulerPress(ruler, kMargin + 80, kStopRow);
    rulerMove(ruler, kMargin + 60, kStopRow);
    rulerRelease(ruler, kMargin + 41, kStopRow);
    EXPECT_THAT(stops(*title), testing::ElementsAre(std::pair{41 * twipsPerPixel, kTabRight}));
    // Dragged left past the zero (grabbed at its right) it stops there.
    rulerPress(ruler, kMargin + 41, kStopRow);
    rulerRelease(ruler, kMargin + 5, kStopRow + 2);
    EXPECT_THAT(stops(*title), testing::ElementsAre(std::pair{5 * twipsPerPixel, kTabRight}));
    rulerPress(ruler, kMargin + 8, kStopRow);
    rulerRelease(ruler, kMargin + 1, kStopRow);
    EXPECT_THAT(stops(*title), testing::ElementsAre(std::pair{0, kTabRight}));
    // Dragged out of the ruler it goes.
    rulerPress(ruler, kMargin + 1, kStopRow);
    rulerMove(ruler, kMargin + 10, -15);
    rulerRelease(ruler, kMargin + 10, -15);
    EXPECT_TRUE(stops(*title).empty());

    // The left indent dragged past the text's end stops at its width less
    // twice the pen.
    const int width = title->bounds.x2 - title->bounds.x1;
    const int pen = title->attributes.penWidth;
    rulerPress(ruler, kMargin + 2, 11);
    rulerMove(ruler, kMargin + width + 50, 11);
    rulerRelease(ruler, kMargin + width + 60, 11);
    EXPECT_EQ((width - 2 * pen) * twipsPerPixel, title->extras().textStyle.leftIndent);
    EXPECT_EQ(0, title->extras().textStyle.firstIndent) << "the first line's marker stays";
    rulerPress(ruler, kMargin + 2, 4);
    rulerRelease(ruler, kMargin + 32, 4);
    EXPECT_EQ(30 * twipsPerPixel, title->extras().textStyle.firstIndent);

    command(IDM_UNDO);
    title = objects[1].get();
    EXPECT_EQ(0, title->extras().textStyle.firstIndent);
    EXPECT_NE(0, title->extras().textStyle.leftIndent);

    // A stop added, saved and read back.
    click(window, centreOf(*title));
    ruler = rulerOf(window);
    ASSERT_TRUE(ruler);
    rulerClick(ruler, kMargin + 96, kStopRow);
    command(IDM_SAVE);
    auto read = readBack(name);
    ASSERT_TRUE(read);
    EXPECT_THAT(stops(*read->pages[0].objects()[1]),
                testing::ElementsAre(std::pair{96 * twipsPerPixel, kTabRight}));
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

} // namespace
