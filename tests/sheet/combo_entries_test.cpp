#include "sheet/combo_entries.h"

#include <gtest/gtest.h>

TEST(ComboEntriesTest, EntriesAreLabelValuePairs) {
    EXPECT_EQ(getComboEntryValue("Value;0", 0), "0");
    EXPECT_FALSE(getComboEntryValue("Value;0", 1));
    EXPECT_EQ(getComboEntryValue("Low;1;Mid;2;High;3", 2), "3");
    EXPECT_EQ(getComboEntryValue("Low;1;Mid;\"two\";High;3", 1), "\"two\"");
    EXPECT_FALSE(getComboEntryValue("Low;1;Mid;2;High;3", -1));
}

TEST(ComboEntriesTest, ALabelWithoutSeparatorEndsTheEntries) {
    EXPECT_EQ(getComboEntryValue("A;1;B", 0), "1");
    EXPECT_FALSE(getComboEntryValue("A;1;B", 1));
    EXPECT_FALSE(getComboEntryValue("", 0));
    EXPECT_EQ(getComboEntryValue("A;", 0), "");
}
