/*
 * Checks the text form of combo boxes, "label;value;label;value", read by entry number or label,
 * and its conversion to and from the value-tab-label lines used for editing.
 */
#include "sheet/combo_entries.h"

#include <gtest/gtest.h>

TEST(ComboEntriesTest, EntriesAreLabelValuePairs) {
    EXPECT_EQ(getComboEntryValue("Value;0", 0), "0");
    EXPECT_FALSE(getComboEntryValue("Value;0", 1));
    // Entries count from 0, so number 2 is the pair "High;3".
    EXPECT_EQ(getComboEntryValue("Low;1;Mid;2;High;3", 2), "3");
    EXPECT_EQ(getComboEntryValue("Low;1;Mid;\"two\";High;3", 1), "\"two\"");
    EXPECT_FALSE(getComboEntryValue("Low;1;Mid;2;High;3", -1));
}

TEST(ComboEntriesTest, ALabelWithoutSeparatorEndsTheEntries) {
    EXPECT_EQ(getComboEntryValue("A;1;B", 0), "1");
    // B has no separator after it and is no entry. "A;" is one, with an empty value, which differs
    // from having no value.
    EXPECT_FALSE(getComboEntryValue("A;1;B", 1));
    EXPECT_FALSE(getComboEntryValue("", 0));
    EXPECT_EQ(getComboEntryValue("A;", 0), "");
}

TEST(ComboEntriesTest, LabelsAndLinesFollowTheDefinitionOrder) {
    EXPECT_EQ(getComboEntryLabel("Low;1;Mid;2", 1), "Mid");
    EXPECT_FALSE(getComboEntryLabel("Low;1;Mid", 1));
    // The first match without regard to case wins: entry 1, not the later "mid" at 2.
    EXPECT_EQ(findComboEntryByLabel("Low;1;Mid;2;mid;3", "MID"), 1);
    EXPECT_EQ(findComboEntryByLabel("Low;1;Mid", "Mid"), -1);

    EXPECT_EQ(comboBoxLines("Zed;1;Alpha;2"), (std::vector<ComboLine>{{"Zed", 0}, {"Alpha", 1}}));
    // A semicolon after the last value starts no further entry.
    EXPECT_EQ(comboBoxLines("A;1;"), (std::vector<ComboLine>{{"A", 0}}));
    EXPECT_EQ(comboBoxLines(""), std::vector<ComboLine>{});
    EXPECT_FALSE(comboBoxLines("A;1;B")) << "a label without a value cannot be filled";
}

TEST(ComboEntriesTest, ValueLinesAndTheDefinitionBuiltFromThemRoundTrip) {
    using Lines = std::vector<std::string>;
    const Lines lines = comboValueLines("Low;1;Mid;\"two\";High;3").value();
    EXPECT_EQ(lines, (Lines{"1\tLow", "\"two\"\tMid", "3\tHigh"}));
    EXPECT_EQ(buildComboDefinition(lines), "Low;1;Mid;\"two\";High;3");
    EXPECT_FALSE(comboValueLines("A;1;B"));
    // A label may hold a tab: only the first one splits the line.
    EXPECT_EQ(buildComboDefinition({"-2\tFar\tAway"}), "Far\tAway;-2");
    EXPECT_FALSE(buildComboDefinition({})) << "a combo box needs a value";
    // One line without a tab refuses the whole definition.
    EXPECT_FALSE(buildComboDefinition({"1\tOne", "no tab"}));
}
