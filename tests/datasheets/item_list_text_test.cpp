/*
 * Checks the text forms of item lists in both directions. Plain lists are split at semicolons,
 * with a backslash protecting a semicolon inside an entry. Adjustment lists have two sides around
 * an exclamation mark, which the list of entries shows as a marker entry of its own.
 */
#include "datasheets/item_list_text.h"

#include <gtest/gtest.h>

using Entries = std::vector<std::string>;

TEST(EscapedList, SplitsAtUnescapedSemicolonsAndJoinsBack) {
    struct Case {
        const char* text;
        Entries entries;
    } cases[] = {
        {"Gear;Skills:Fishing", {"Gear", "Skills:Fishing"}},
        {"a\\;b;c", {"a;b", "c"}},
        {"one", {"one"}},
        {"?opt:Edge=Keen;Rope", {"?opt:Edge=Keen", "Rope"}},
    };
    for (const Case& c : cases) {
        // Both directions are checked with the same text, so "a\;b;c" must give "a;b" and "c" and
        // then get its backslash back.
        EXPECT_EQ(splitEscapedList(c.text), c.entries) << c.text;
        EXPECT_EQ(joinEscapedList(c.entries), std::optional<std::string>(c.text)) << c.text;
    }
    EXPECT_EQ(splitEscapedList(""), Entries{});
    // An empty list joins to no text at all rather than to an empty string.
    EXPECT_EQ(joinEscapedList({}), std::nullopt);
    // An entry holding ";" survives a store and a reload as one entry.
    EXPECT_EQ(splitEscapedList(*joinEscapedList({"x;y"})), Entries{"x;y"});
}

TEST(AdjustmentList, TheReverseMarkerStandsForExclamationMark) {
    const std::vector<AdjustmentEntry> entries = {
        {"a", false}, {"b", false}, {kReverseMarkerText, true}, {"c", false}, {"d", false}};
    std::optional<std::string> text;
    ASSERT_TRUE(joinAdjustments(entries, text));
    // The marker replaces the semicolon between "b" and "c"; its own display text never reaches
    // the stored form.
    EXPECT_EQ(text, "a;b!c;d");
    EXPECT_EQ(splitAdjustments("a;b!c;d"), entries);

    EXPECT_TRUE(joinAdjustments({{"x", false}, {"y", false}, {"z", false}}, text));
    EXPECT_EQ(text, "x;y;z");
    EXPECT_TRUE(joinAdjustments({}, text));
    // Success with no entries clears the text left by the call before.
    EXPECT_EQ(text, std::nullopt);
}

TEST(AdjustmentList, UnequalSidesOfTheMarkerAreRefusedAndTheTextKept) {
    std::optional<std::string> text = "kept";
    // Two entries before the marker and one after it cannot be paired, so joining fails before the
    // output is touched.
    EXPECT_FALSE(joinAdjustments(
        {{"a", false}, {"b", false}, {kReverseMarkerText, true}, {"c", false}}, text));
    EXPECT_EQ(text, "kept");
}
