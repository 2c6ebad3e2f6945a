/*
 * Adds and removes symbols in a DependantList and compares what is left with a plain list of
 * numbers. The symbols come from one fixed array, so an entry's address gives its number and the
 * expected lists can be written as integers. Short lists are checked step by step; long ones cover
 * removal through the index, closing of gaps and entries added again afterwards.
 */
#include "core/expr/dependant_list.h"

#include "core/expr/symbol_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

std::array<ExprSymbol, 200> readers;

// The list holds addresses; subtracting the start of the array turns each into its index. This
// works just for entries that point into readers.
std::vector<int> entriesOf(const DependantList& list) {
    std::vector<int> entries;
    for (ExprSymbol* entry : list)
        entries.push_back(static_cast<int>(entry - readers.data()));
    return entries;
}

// A step adds reader n, or removes reader -n - 1.
struct ListCase {
    const char* what;
    // The extra 1 lets reader 0 be removed as well, since there is no -0: -1 removes reader 0 and
    // -4 removes reader 3. Removing a reader that is not in the list, as in {3, -5}, changes
    // nothing.
    std::vector<int> steps;
    std::vector<int> expected;
};

} // namespace

TEST(DependantList, KeepsOrderThroughOneAndManyEntries) {
    const ListCase cases[] = {
        {"empty", {}, {}},
        {"one", {3}, {3}},
        {"the only one removed", {3, -4}, {}},
        {"another than the only one removed", {3, -5}, {3}},
        {"two", {3, 4}, {3, 4}},
        {"the first of two removed", {3, 4, -4}, {4}},
        {"one left, another added", {3, 4, -5, 7}, {3, 7}},
        {"all removed, then added again", {3, 4, -4, -5, 6}, {6}},
    };
    for (const ListCase& listCase : cases) {
        DependantList list;
        for (const int step : listCase.steps) {
            if (step >= 0)
                list.add(&readers[step]);
            else
                list.remove(&readers[-step - 1]);
        }
        EXPECT_EQ(entriesOf(list), listCase.expected) << listCase.what;
        EXPECT_EQ(list.size(), listCase.expected.size()) << listCase.what;
        EXPECT_EQ(list.empty(), listCase.expected.empty()) << listCase.what;
        // front and back need an entry, both in the list and in the expected vector.
        if (!listCase.expected.empty()) {
            EXPECT_EQ(list.front(), &readers[listCase.expected.front()]) << listCase.what;
            EXPECT_EQ(list.back(), &readers[listCase.expected.back()]) << listCase.what;
        }
    }
}

TEST(DependantList, LongListRemovesThroughItsIndexAndClosesGaps) {
    DependantList list;
    std::vector<int> expected;
    for (int at = 0; at < 200; ++at)
        list.add(&readers[at]);
    // The odd ones leave gaps; taking out one more than half closes them.
    for (int at = 199; at >= 0; --at)
        if (at % 2 == 1)
            list.remove(&readers[at]);
    // The 100 odd readers are out already; this is removal 101 of 200, the one that passes half.
    list.remove(&readers[0]);
    // Reader 1 was removed above, so it comes back at the end, behind 198, and not in its old
    // place.
    list.add(&readers[1]);
    for (int at = 2; at < 200; at += 2)
        expected.push_back(at);
    expected.push_back(1);
    EXPECT_EQ(entriesOf(list), expected);
    EXPECT_EQ(list.size(), expected.size());
    EXPECT_EQ(list.back(), &readers[1]);
}

// Entries added back while the list keeps its index must be found by later
// removals, wherever they and the ones removed before them stand in it.
TEST(DependantList, LongListFindsEntriesAddedWhileIndexed) {
    DependantList list;
    std::vector<int> model;
    const auto add = [&](int at) {
        list.add(&readers[at]);
        model.push_back(at);
    };
    // Erasing by value does nothing when the number is missing, so the model matches a removal of
    // an absent reader.
    const auto remove = [&](int at) {
        list.remove(&readers[at]);
        model.erase(std::remove(model.begin(), model.end(), at), model.end());
    };
    for (int at = 0; at < 200; ++at)
        add(at);
    // Scattered steps through the readers: 73 is prime to 200.
    for (int step = 0; step < 90; ++step)
        remove(step * 73 % 200);
    for (int step = 0; step < 60; ++step)
        add(step * 73 % 200);
    // Some of these are out already: step 27 gives 27 * 37 % 200 = 199, which the first walk
    // removed at its step 63 and the second, ending at step 59, did not add back.
    for (int step = 0; step < 200; step += 3)
        remove(step * 37 % 200);
    remove(90 * 73 % 200); // out already
    // The same 67 readers that the walk above took out, so none of them gets into the list twice.
    for (int step = 0; step < 200; step += 3)
        add(step * 37 % 200);
    EXPECT_EQ(entriesOf(list), model);
    EXPECT_EQ(list.size(), model.size());
    // Walks a copy, because remove erases from model during the loop.
    for (const int at : std::vector<int>(model))
        remove(at);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
}

TEST(DependantList, MovingTakesTheEntries) {
    for (const int count : {1, 3}) {
        DependantList from;
        for (int at = 0; at < count; ++at)
            from.add(&readers[at]);
        DependantList to(std::move(from));
        EXPECT_EQ(to.size(), static_cast<std::size_t>(count));
        EXPECT_TRUE(from.empty());
        DependantList assigned;
        // The target has an entry of its own, which the assignment must drop: the size and the
        // front would show it if it stayed.
        assigned.add(&readers[9]);
        assigned = std::move(to);
        EXPECT_EQ(assigned.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(assigned.front(), &readers[0]);
    }
}
