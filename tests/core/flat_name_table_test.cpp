/*
 * Checks a table that finds values by name without regard to case and keeps its entries in the
 * order they were added. tryEmplace gives a pointer to the stored value and whether the name was
 * new; find gives that pointer or null. The calls that take many names at once are compared with
 * the calls for one name, which must lead to the same entries and values.
 */
#include "core/flat_name_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

TEST(FlatNameTableTest, ANameIsAddedOnceWhateverItsCase) {
    FlatNameTable<int> table;
    EXPECT_EQ(table.find("Bow"), nullptr);
    EXPECT_TRUE(table.tryEmplace("Bow", 1).second);
    // The name is there already, so the 2 is dropped and the pointer leads to the stored 1.
    // Writing through it changes what find returns later.
    const auto [again, added] = table.tryEmplace("BOW", 2);
    EXPECT_FALSE(added);
    EXPECT_EQ(*again, 1);
    *again = 3;
    ASSERT_NE(table.find("bow"), nullptr);
    EXPECT_EQ(*table.find("bow"), 3);
    EXPECT_EQ(table.find("Bows"), nullptr);
    // The empty name is a key like others: missing until it is added, then found.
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
        // The entry keeps the spelling it was added with, although the lookup used capitals.
        EXPECT_EQ(table.entries()[static_cast<std::size_t>(i)].name, "Skill" + std::to_string(i));
    }
    EXPECT_EQ(table.find("Skill" + std::to_string(kNames)), nullptr);
}

// Added together, names behave as added one after another: the first of
// each name stays, beside names the table had, through the growth it needs.
TEST(FlatNameTableTest, NamesAddedTogetherKeepTheFirstOfEachName) {
    // Each number from 0 to 999 comes three times, once in capitals: 1 comes as Skill1 at 1 and
    // 1001 and as SKILL1 at 2001.
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i)
        names.push_back((i % 3 ? "Skill" : "SKILL") + std::to_string(i % 1000));
    // The batch holds views into names, so it is built after names is full; a growing vector moves
    // its strings and would leave the views dangling.
    std::vector<std::pair<std::string_view, int>> batch;
    for (std::size_t i = 0; i < names.size(); ++i)
        batch.emplace_back(names[i], static_cast<int>(i));
    FlatNameTable<int> oneByOne;
    // Added before the batch, so this entry stays first with its spelling and its -1, and the
    // three later names with a 7 are dropped.
    oneByOne.tryEmplace("skill7", -1);
    for (const auto& [name, value] : batch)
        oneByOne.tryEmplace(name, value);
    // All at once, and in parts as a walk of a long list adds them.
    for (const std::size_t part : {batch.size(), std::size_t{5}, std::size_t{256}}) {
        FlatNameTable<int> together;
        together.tryEmplace("skill7", -1);
        // The last part may be shorter: with parts of 256 it starts at 2816 and has 184 names,
        // which std::min allows for.
        for (std::size_t at = 0; at < batch.size(); at += part)
            together.tryEmplaceEach(
                std::span(batch).subspan(at, std::min(part, batch.size() - at)));

        ASSERT_EQ(together.size(), 1000u) << part;
        for (std::size_t i = 0; i < together.size(); ++i) {
            EXPECT_EQ(together.entries()[i].name, oneByOne.entries()[i].name) << i;
            EXPECT_EQ(together.entries()[i].value, oneByOne.entries()[i].value) << i;
        }
        EXPECT_EQ(*together.find("Skill7"), -1);
        // The first of the three names with 999 stands at index 999, so the values 1999 and 2999
        // are dropped.
        EXPECT_EQ(*together.find("skill999"), 999);
    }
}

// Looked up together, names find what they find one by one, in order.
TEST(FlatNameTableTest, NamesLookedUpTogetherFindWhatEachFindsAlone) {
    FlatNameTable<int> table;
    std::vector<std::string> names;
    // Odd names are in the table under another case; even ones begin with "Spell" and are missing,
    // so hits and misses take turns.
    for (int i = 0; i < 100; ++i) {
        table.tryEmplace("Skill" + std::to_string(i), i);
        names.push_back((i % 2 ? "SKILL" : "Spell") + std::to_string(i));
    }
    // The return type is written out because a lambda would otherwise return a copy of the string.
    const auto nameAt = [&](std::size_t i) -> const std::string& { return names[i]; };
    std::vector<std::size_t> order;
    table.findEach(names.size(), nameAt, [&](std::size_t i, int* value) {
        order.push_back(i);
        EXPECT_EQ(value, table.find(names[i])) << names[i];
    });
    ASSERT_EQ(order.size(), names.size());
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));

    FlatNameTable<int> empty;
    int calls = 0;
    // An empty table still calls back for each name, with null, so a caller can count on one call
    // per name.
    empty.findEach(names.size(), nameAt, [&](std::size_t, int* value) {
        EXPECT_EQ(value, nullptr);
        ++calls;
    });
    EXPECT_EQ(calls, 100);
}

} // namespace
