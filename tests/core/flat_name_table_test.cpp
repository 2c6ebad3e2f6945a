#include "core/flat_name_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FlatNameTableTest, ANameIsAddedOnceWhateverItsCase) {
    FlatNameTable<int> table;
    EXPECT_EQ(table.find("Bow"), nullptr);
    EXPECT_TRUE(table.tryEmplace("Bow", 1).second);
    const auto [again, added] = table.tryEmplace("BOW", 2);
    EXPECT_FALSE(added);
    EXPECT_EQ(*again, 1);
    *again = 3;
    ASSERT_NE(table.find("bow"), nullptr);
    EXPECT_EQ(*table.find("bow"), 3);
    EXPECT_EQ(table.find("Bows"), nullptr);
    EXPECT_EQ(table.find(""), nullptr);
    EXPECT_TRUE(table.tryEmplace("", 4).second);
    EXPECT_EQ(*table.find(""), 4);
    EXPECT_EQ(table.size(), 2u);
}

// Growing moves every slot: each name keeps its value, in the order added.
TEST(FlatNameTableTest, EveryNameIsFoundAfterTheTableGrows) {
    FlatNameTable<int> table;
    constexpr int kNames = 5000;
    for (int i = 0; i < kNames; ++i)
        ASSERT_TRUE(table.tryEmplace("Skill" + std::to_string(i), i).second);
    for (int i = 0; i < kNames; ++i) {
        const int* value = table.find("SKILL" + std::to_string(i));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, i);
        EXPECT_EQ(table.entries()[static_cast<std::size_t>(i)].name, "Skill" + std::to_string(i));
    }
    EXPECT_EQ(table.find("Skill" + std::to_string(kNames)), nullptr);
}

} // namespace
