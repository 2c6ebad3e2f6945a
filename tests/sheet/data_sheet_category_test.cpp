/*
 * Checks how categoryNameMatches compares a given name with a category's name, either whole or as
 * a prefix, in both modes without regard to case.
 */
#include "sheet/data_sheet_category.h"

#include <gtest/gtest.h>

namespace {

TEST(DataSheetCategoryTest, NamesMatchWholeOrAsAPrefix) {
    DataSheetCategory category;
    category.name = "Advantages";
    // The given name is the prefix, not the category's: "Adv" matches "Advantages", but
    // "Advantages2" does not. An empty prefix matches.
    struct Case {
        const char* name;
        bool exact;
        bool matches;
    } cases[] = {
        {"advantages", true, true}, {"ADVANTAGES", true, true}, {"Adv", true, false},
        {"Adv", false, true},       {"aDVANT", false, true},    {"Advantages2", false, false},
        {"", false, true},          {"Dis", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(categoryNameMatches(category, c.name, c.exact), c.matches)
            << c.name << (c.exact ? " exact" : " prefix");
}

TEST(DataSheetCategoryTest, ExactNamesCompareInTheUsersLocale) {
    DataSheetCategory category;
    category.name = "\xC9quipement"; // E acute
    EXPECT_TRUE(categoryNameMatches(category, "\xE9QUIPEMENT", true));
}

} // namespace
