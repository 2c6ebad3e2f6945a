/*
 * Checks how a message box is put together from its type word and sizes: which buttons it has,
 * which one is the default, which icon it shows, how far the text makes it grow and where the
 * buttons stand.
 */
#include "core/message_layout.h"

#include "core/host.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MessageButtons, SetAndDefaultFollowTheTypeWord) {
    struct Case {
        unsigned type;
        std::vector<int> ids;
        int defaultId;
    };
    // The low hex digit picks the buttons, the middle one the icon and the high one the default,
    // counted from 0. In 0x241 the third button is asked for but only two exist, so the last one,
    // Cancel, is taken.
    const Case cases[] = {
        {0x00, {kAnswerOk}, kAnswerOk},
        {0x40, {kAnswerOk}, kAnswerOk},
        {0x15, {kAnswerOk}, kAnswerOk}, // Retry/Cancel shows OK alone
        {0x200, {kAnswerOk}, kAnswerOk},
        {0x31, {kAnswerOk, kAnswerCancel}, kAnswerOk},
        {0x141, {kAnswerOk, kAnswerCancel}, kAnswerCancel},
        {0x241, {kAnswerOk, kAnswerCancel}, kAnswerCancel},
        {0x23, {kAnswerYes, kAnswerNo, kAnswerCancel}, kAnswerYes},
        {0x123, {kAnswerYes, kAnswerNo, kAnswerCancel}, kAnswerNo},
        {0x233, {kAnswerYes, kAnswerNo, kAnswerCancel}, kAnswerCancel},
        {0x24, {kAnswerYes, kAnswerNo}, kAnswerYes},
        {0x124, {kAnswerYes, kAnswerNo}, kAnswerNo},
        {0x224, {kAnswerYes, kAnswerNo}, kAnswerNo},
    };
    for (const Case& c : cases) {
        MessageButtons buttons = messageButtonsForType(c.type, false);
        EXPECT_EQ(buttons.ids, c.ids) << std::hex << c.type;
        EXPECT_EQ(buttons.defaultId, c.defaultId) << std::hex << c.type;
    }
}

TEST(MessageButtons, HelpComesLastAndNeverTakesTheDefault) {
    // The 2 in the high digit means the third button, which is still Cancel with Help added behind
    // it.
    MessageButtons buttons = messageButtonsForType(0x223, true);
    EXPECT_EQ(buttons.ids, (std::vector<int>{kAnswerYes, kAnswerNo, kAnswerCancel, kHelpButtonId}));
    EXPECT_EQ(buttons.defaultId, kAnswerCancel);
}

TEST(MessageIcon, ChosenByTheIconBits) {
    EXPECT_EQ(messageIconForType(0x10), MessageIcon::Stop);
    EXPECT_EQ(messageIconForType(0x24), MessageIcon::Question);
    // The button bits in the low digit must not affect the icon.
    EXPECT_EQ(messageIconForType(0x33), MessageIcon::Exclamation);
    EXPECT_EQ(messageIconForType(0x00), MessageIcon::Information);
    EXPECT_EQ(messageIconForType(0x40), MessageIcon::Information);
    EXPECT_EQ(messageIconForType(0x50), MessageIcon::Information);
}

TEST(MessageLayout, ShortTextNeverShrinksTheDialog) {
    EXPECT_EQ(messageTextGrowth(80, 32), 48);
    EXPECT_EQ(messageTextGrowth(32, 32), 0);
    // 8 - 32 would be -24; growth stops at 0.
    EXPECT_EQ(messageTextGrowth(8, 32), 0);
}

// Each left edge is the one before plus that button's width and the gap of 16: 59 + 50 + 16 = 125.
TEST(MessageLayout, ButtonRowIsCentredWithGaps) {
    // 3 × 50 + 2 × 16 = 182 in 300: starts at 59.
    EXPECT_EQ(buttonRowLefts({50, 50, 50}, 300), (std::vector<int>{59, 125, 191}));
    // Odd remainder halves towards zero.
    EXPECT_EQ(buttonRowLefts({51}, 100), (std::vector<int>{24}));
    // Wider than the dialog: the row starts before the left edge, centred.
    EXPECT_EQ(buttonRowLefts({100, 100}, 100), (std::vector<int>{-58, 58}));
}
