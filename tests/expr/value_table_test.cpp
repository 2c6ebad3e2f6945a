/*
 * Exercises named maps of keys and values kept in a SymbolTable: storing, reading back, listing
 * and clearing. Each test starts from a fresh table, fills it with putMapValue and checks it
 * through getMapValue or a joined listing of the keys.
 */
#include "expr/value_table.h"

#include <gtest/gtest.h>

namespace {

std::string listed(const SymbolTable& table, const char* map, const char* separator) {
    ExprValue value;
    listMapKeys(table, map, separator, value);
    return value.string();
}

TEST(ValueTableTest, KeysAndMapNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    SymbolTable table;
    putMapValue(table, "M", "K", ExprValue("first"));
    // The second put finds the entry made as "K" and replaces its value; the key keeps its
    // capital, as the listing shows.
    putMapValue(table, "m", "k", ExprValue(2.5));
    ExprValue value;
    EXPECT_TRUE(getMapValue(table, "m", "K", value));
    EXPECT_EQ(value, ExprValue(2.5));
    EXPECT_EQ(listed(table, "M", ","), "K");
}

TEST(ValueTableTest, IntegerZeroRemovesAKeyButOtherZeroesAreStored) {
    SymbolTable table;
    putMapValue(table, "m", "gone", ExprValue(7));
    putMapValue(table, "m", "gone", ExprValue(0));
    putMapValue(table, "m", "real", ExprValue(0.0));
    putMapValue(table, "m", "text", ExprValue(""));
    // Starting from "stale" shows that a failed read still overwrites the output, with integer 0.
    ExprValue value("stale");
    EXPECT_FALSE(getMapValue(table, "m", "gone", value));
    EXPECT_EQ(value, ExprValue(0));
    EXPECT_TRUE(getMapValue(table, "m", "real", value));
    EXPECT_EQ(value, ExprValue(0.0));
    EXPECT_EQ(listed(table, "m", "|"), "real|text");
}

TEST(ValueTableTest, ListingSortsWithoutCaseAndSeparatesOnlyBetweenKeys) {
    SymbolTable table;
    for (const char* key : {"c", "b", "A"})
        putMapValue(table, "m", key, ExprValue(1));
    EXPECT_EQ(listed(table, "m", ", "), "A, b, c");
}

TEST(ValueTableTest, MissingAndClearedMapsAreEmpty) {
    SymbolTable table;
    ExprValue value("stale");
    EXPECT_EQ(listed(table, "never", ","), "");
    EXPECT_FALSE(getMapValue(table, "never", "k", value));
    EXPECT_EQ(value, ExprValue(0));
    clearMapValues(table, "never");
    // Clearing a map that was never filled must not create the table storage either.
    EXPECT_FALSE(table.valueTables);

    putMapValue(table, "m", "k", ExprValue(1));
    clearMapValues(table, "m");
    EXPECT_EQ(listed(table, "m", ","), "");
    EXPECT_FALSE(getMapValue(table, "m", "k", value));
}

TEST(ValueTableTest, ValuesReadBackAreCopies) {
    SymbolTable table;
    putMapValue(table, "m", "k", ExprValue("stored"));
    ExprValue value;
    ASSERT_TRUE(getMapValue(table, "m", "k", value));
    value.mutableString() = "changed";
    // Changing and freeing the value that was read must leave the stored entry untouched, so the
    // second read still gives "stored".
    freeValue(value);
    ASSERT_TRUE(getMapValue(table, "m", "k", value));
    EXPECT_EQ(value, ExprValue("stored"));
}

} // namespace
