#include "shell/button_bars.h"

#include "resources/resource.h"

#include <gtest/gtest.h>

#include <set>

TEST(ButtonBarsTest, ButtonsSitSideBySideWithGapsBetweenGroups) {
    std::vector<ButtonDef> buttons = mainBarButtons();
    layoutBarButtons(buttons, 16);
    // 16-pixel images 17 wide: buttons 23 wide, from y 3 to 25.
    EXPECT_EQ(buttons[0].rect.left, 10);
    EXPECT_EQ(buttons[0].rect.right, 33);
    EXPECT_EQ(buttons[0].rect.top, 3);
    EXPECT_EQ(buttons[0].rect.bottom, 25);
    EXPECT_EQ(buttons[1].rect.left, 34);
    // After the fourth button a gap of 10.
    EXPECT_EQ(buttons[5].rect.left, buttons[3].rect.right + 1 + 10);

    EXPECT_EQ(buttonAtPoint(buttons, {10, 3}), 0);
    EXPECT_EQ(buttonAtPoint(buttons, {33, 10}), -1) << "the pixel between two buttons";
    EXPECT_EQ(buttonAtPoint(buttons, {34, 10}), 1);
    EXPECT_EQ(buttonAtPoint(buttons, {buttons[3].rect.right + 5, 10}), -1) << "a gap";
    EXPECT_EQ(buttonAtPoint(buttons, {20, 27}), -1) << "below the buttons";
}

TEST(ButtonBarsTest, ComboBoxesTakeTheirWidthAndAreNoButtons) {
    std::vector<ButtonDef> buttons{ButtonDef{500, 80, ButtonKind::combo, nullptr, 0, 0},
                                   ButtonDef{501, 2, ButtonKind::push, "Bold", 0, 0}};
    layoutBarButtons(buttons, 16);
    EXPECT_EQ(buttons[0].rect.left, 10);
    EXPECT_EQ(buttons[0].rect.right, 90);
    EXPECT_EQ(buttons[0].rect.top, 4);
    EXPECT_EQ(buttons[1].rect.left, 100);
    EXPECT_EQ(buttonAtPoint(buttons, {20, 10}), -1);
    EXPECT_EQ(buttonAtPoint(buttons, {101, 10}), 1);
}

TEST(ButtonBarsTest, TablesHaveTheirImagesAndOnlyRecentFilesIsAlwaysEnabled) {
    struct Case {
        std::vector<ButtonDef> buttons;
        int images;
    };
    const Case cases[] = {
        {mainBarButtons(), 20}, {dialogEditorBarButtons(), 21}, {printTemplateBarButtons(), 22}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.buttons.size(), 24u);
        std::set<int> images;
        std::set<int> commands;
        for (const ButtonDef& button : c.buttons) {
            if (button.isGap())
                continue;
            EXPECT_LT(button.imageOrWidth, c.images) << button.tooltip;
            EXPECT_TRUE(images.insert(button.imageOrWidth).second) << "image of " << button.tooltip;
            EXPECT_TRUE(commands.insert(button.commandId).second) << button.tooltip;
            EXPECT_NE(button.tooltip, nullptr);
            EXPECT_EQ(button.flags == kAlwaysEnabled, button.commandId == IDM_RECENT_FILES)
                << button.tooltip;
        }
    }
}

// A greyed image keeps its shapes (darker stays darker) but loses its colour,
// and nothing in it is as dark as the outline of a button that works.
TEST(ButtonBarsTest, AGreyedImageIsAPaleGreyOfItsBrightness) {
    const BarColour black = greyedImageColour({0, 0, 0});
    const BarColour red = greyedImageColour({200, 0, 0});
    const BarColour white = greyedImageColour({255, 255, 255});
    EXPECT_EQ(red.red, red.green);
    EXPECT_EQ(red.green, red.blue);
    EXPECT_LT(black.red, red.red);
    EXPECT_LT(red.red, white.red);
    EXPECT_GE(black.red, 128);
}

TEST(ButtonBarsTest, PressedRadioPartnersAreThoseOfTheSameGroup) {
    std::vector<ButtonDef> buttons = printTemplateBarButtons();
    buttons[0].drawnPressed = true;  // Cursor Tool
    buttons[13].drawnPressed = true; // a push button, not a partner
    EXPECT_EQ(pressedRadioPartners(buttons, 1), std::vector<int>{0});
    EXPECT_TRUE(pressedRadioPartners(buttons, 0).empty()) << "the clicked one itself stays";
}

// The tooltip's life: a second's wait on a button, polling while shown, gone
// after six seconds, and no new wait until the mouse moves both ways.
TEST(ButtonBarsTest, TooltipWaitsShowsExpiresAndWaitsForARealMove) {
    TooltipHover hover;
    HoverActions a = hoverMouseMove(hover, 2, {50, 10}, false, 0);
    EXPECT_EQ(a.startTimer, kTooltipDelay);
    EXPECT_FALSE(a.showTip);
    EXPECT_EQ(hover.state, HoverState::waiting);

    a = hoverTimer(hover, 2, {50, 10}, 1000);
    EXPECT_TRUE(a.showTip);
    EXPECT_EQ(a.startTimer, kTooltipPoll);
    EXPECT_EQ(hover.state, HoverState::shown);

    // Resting on the button: it stays until the expiry passes.
    EXPECT_FALSE(hoverTimer(hover, 2, {50, 10}, 6999).hideTip);
    EXPECT_FALSE(hoverTimer(hover, 2, {50, 10}, 7000).hideTip);
    a = hoverTimer(hover, 2, {50, 10}, 7250);
    EXPECT_TRUE(a.hideTip);
    EXPECT_TRUE(a.stopTimer);
    EXPECT_EQ(hover.state, HoverState::idle);

    // A move along one axis only starts nothing; along both it waits again.
    EXPECT_EQ(hoverMouseMove(hover, 2, {51, 10}, false, 7300).startTimer, 0u);
    EXPECT_EQ(hoverMouseMove(hover, 2, {50, 11}, false, 7300).startTimer, 0u);
    EXPECT_EQ(hoverMouseMove(hover, 2, {51, 11}, false, 7300).startTimer, kTooltipDelay);
}

TEST(ButtonBarsTest, TooltipFollowsTheMouseFromButtonToButton) {
    TooltipHover hover;
    hoverMouseMove(hover, 2, {50, 10}, false, 0);
    hoverTimer(hover, 2, {50, 10}, 1000);
    EXPECT_EQ(hoverMouseMove(hover, 2, {52, 12}, false, 1100).showTip, false) << "same button";

    HoverActions a = hoverMouseMove(hover, 3, {80, 10}, false, 1200);
    EXPECT_TRUE(a.hideTip);
    EXPECT_TRUE(a.showTip);
    EXPECT_EQ(hover.hoverIndex, 3);
    EXPECT_EQ(hover.expiry, 1200u + kTooltipLifetime);

    a = hoverMouseMove(hover, -1, {300, 10}, false, 1300);
    EXPECT_TRUE(a.hideTip);
    EXPECT_EQ(hover.state, HoverState::idle);
}

TEST(ButtonBarsTest, NoWaitStartsWhileCapturedOrOffTheButtons) {
    TooltipHover hover;
    EXPECT_EQ(hoverMouseMove(hover, 2, {50, 10}, true, 0).startTimer, 0u);
    EXPECT_EQ(hoverMouseMove(hover, -1, {50, 10}, false, 0).startTimer, 0u);
    hoverMouseMove(hover, 2, {50, 10}, false, 0);
    // Leaving the button while waiting stops the wait; the timer then finds nothing.
    HoverActions a = hoverMouseMove(hover, -1, {300, 10}, false, 500);
    EXPECT_TRUE(a.stopTimer);
    EXPECT_EQ(hover.state, HoverState::idle);
    EXPECT_FALSE(hoverTimer(hover, -1, {300, 10}, 1000).showTip);
}
