#include "shell/tip_text.h"

#include <gtest/gtest.h>

TEST(TipTextTest, ListNamesJoinWithAndBeforeTheLast) {
    EXPECT_EQ(joinListNames({}), "");
    EXPECT_EQ(joinListNames({"Skills"}), "Skills");
    EXPECT_EQ(joinListNames({"Skills", "Gear"}), "Skills and Gear");
    EXPECT_EQ(joinListNames({"Skills", "Equipment", "Spells"}), "Skills, Equipment and Spells");
    // A list named with a percent sign is no format.
    EXPECT_EQ(formatSheetTip("To add items to the %s lists.", {"100%s", "Gear"}),
              "To add items to the 100%s and Gear lists.");
}
