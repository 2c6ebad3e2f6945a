/*
 * Checks where a dialog's top edge goes so that it uncovers a match on a 1000 by 800 screen, with
 * nullopt when the dialog stays.
 */
#include "core/dialog_clear_of.h"

#include <gtest/gtest.h>

namespace {

const PixelRect kScreen{0, 0, 1000, 800};

TEST(DialogClearOf, MovesBelowTheMatchOrAboveItWhenBelowIsOffTheScreen) {
    struct Case {
        PixelRect dialog;
        PixelRect match;
        std::optional<int> top;
    };
    // The dialog ends 8 from the match: 266 + 8 = 274 below it. In the last row 674 + 200 passes
    // 800, so it goes above: 650 - 8 - 200 = 442.
    const Case cases[] = {
        {{300, 200, 600, 400}, {100, 100, 200, 116}, std::nullopt}, // not covered: it stays
        {{300, 200, 600, 400}, {350, 250, 420, 266}, 274},          // below the line
        {{300, 200, 600, 400}, {350, 390, 420, 406}, 414},          // its lower edge covered
        {{300, 550, 600, 750}, {350, 650, 420, 666}, 442},          // no room below: above
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialogTopClearOf(c.dialog, c.match, kScreen), c.top) << c.match.top;
}

TEST(DialogClearOf, ADialogTallerThanEitherSideStays) {
    EXPECT_EQ(dialogTopClearOf({0, 0, 300, 700}, {10, 390, 80, 406}, kScreen), std::nullopt);
}

} // namespace
