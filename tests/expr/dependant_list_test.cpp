/*
 * Drives a list of symbol pointers through adds, removals and moves, and compares what it then
 * holds with plain vectors of reader numbers. Entries are addresses inside one static array, so a
 * pointer and its number convert both ways. Short lists follow small step tables; long ones of 150
 * or 200 entries follow generated sequences that take readers out in many orders.
 */
#include "expr/dependant_list.h"

#include "expr/symbol_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Only the addresses matter to these tests. Steps index the array unchecked, so they must stay
// from -200 to 199.
std::array<ExprSymbol, 200> readers;

// Subtracting the array's start turns an entry back into its number, which holds only for pointers
// into readers.
std::vector<int> entriesOf(const DependantList& list) {
    std::vector<int> entries;
    for (ExprSymbol* entry : list)
        entries.push_back(static_cast<int>(entry - readers.data()));
    return entries;
}

// A step adds reader n, or removes reader -n - 1.
struct ListCase {
    const char* what;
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
            // Zero is an add, so removals are shifted by one: -1 takes out reader 0 and -4 reader
            // 3.
            if (step >= 0)
                list.add(&readers[step]);
            else
                list.remove(&readers[-step - 1]);
        }
        EXPECT_EQ(entriesOf(list), listCase.expected) << listCase.what;
        EXPECT_EQ(list.size(), listCase.expected.size()) << listCase.what;
        EXPECT_EQ(list.empty(), listCase.expected.empty()) << listCase.what;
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
    // The loop took out 100 of 200, so reader 0 is the 101st, the one past half.
    list.remove(&readers[0]);
    // A reader that comes back goes to the end and not to its old place: 2, 4, up to 198, then 1.
    list.add(&readers[1]);
    for (int at = 2; at < 200; at += 2)
        expected.push_back(at);
    expected.push_back(1);
    EXPECT_EQ(entriesOf(list), expected);
    EXPECT_EQ(list.size(), expected.size());
    EXPECT_EQ(list.back(), &readers[1]);
}

namespace {

// Steps that add readers first to last-1, or remove them, by stride.
std::vector<int> adding(int first, int last) {
    std::vector<int> steps;
    for (int at = first; at < last; ++at)
        steps.push_back(at);
    return steps;
}
// Stops short of to, and the sign of stride picks the comparison: 149, 100, -3 gives readers 149,
// 146, down to 101. A zero stride with from above to would never end.
std::vector<int> removing(int from, int to, int stride) {
    std::vector<int> steps;
    for (int at = from; stride > 0 ? at < to : at > to; at += stride)
        steps.push_back(-at - 1);
    return steps;
}
std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> steps;
    for (const std::vector<int>& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

} // namespace

// A long list finds a reader near the last one taken out, and through its
// index otherwise: every order must leave the others as a plain list would.
TEST(DependantList, LongListRemovalsInAnyOrderKeepTheOthersInOrder) {
    const struct {
        const char* what;
        std::vector<int> steps;
    } cases[] = {
        {"every other, in the order they came", joined({adding(0, 150), removing(0, 150, 2)})},
        {"in order, then backwards over the gaps",
         joined({adding(0, 150), removing(0, 60, 2), removing(149, 100, -3), removing(61, 70, 2)})},
        {"backwards, then in order",
         joined({adding(0, 150), removing(149, 100, -2), removing(1, 41, 2)})},
        {"jumps past the near ones, one twice",
         joined({adding(0, 150), {-1, -101, -51, -52, -53, -2, -52}})},
        {"added while indexed, absent and twice removed",
         joined({adding(0, 150), {-150, -1, 160, -161, -200, -2, -2, -3}})},
        {"more than half out closes the gaps, then on in order",
         joined({adding(0, 150), removing(0, 80, 1), {170}, removing(80, 90, 1), {-171}})},
    };
    for (const auto& orderCase : cases) {
        DependantList list;
        std::vector<int> expected;
        for (const int step : orderCase.steps) {
            if (step >= 0) {
                list.add(&readers[step]);
                expected.push_back(step);
            } else {
                list.remove(&readers[-step - 1]);
                // Erasing a value the vector lacks changes nothing, and the list must agree: -200
                // names reader 199, never added, and a second -2 finds reader 1 gone.
                std::erase(expected, -step - 1);
            }
        }
        EXPECT_EQ(entriesOf(list), expected) << orderCase.what;
        EXPECT_EQ(list.size(), expected.size()) << orderCase.what;
        EXPECT_EQ(list.back(), expected.empty() ? nullptr : &readers[expected.back()])
            << orderCase.what;
    }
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
    const auto remove = [&](int at) {
        list.remove(&readers[at]);
        model.erase(std::remove(model.begin(), model.end(), at), model.end());
    };
    for (int at = 0; at < 200; ++at)
        add(at);
    // Scattered steps through the readers: 73 is prime to 200.
    for (int step = 0; step < 90; ++step)
        remove(step * 73 % 200);
    // Puts back the first 60 of the 90 just removed, so 30 stay out and the list holds 170.
    for (int step = 0; step < 60; ++step)
        add(step * 73 % 200);
    // 37 is prime to 200 too, so these 67 readers differ. Some are out already: step 27 gives
    // reader 199, removed at step 63 above and not put back.
    for (int step = 0; step < 200; step += 3)
        remove(step * 37 % 200);
    remove(90 * 73 % 200); // out already
    // The same 67 are all out by now, so no reader enters twice.
    for (int step = 0; step < 200; step += 3)
        add(step * 37 % 200);
    EXPECT_EQ(entriesOf(list), model);
    EXPECT_EQ(list.size(), model.size());
    // Walks a copy, since remove() erases from model, which would invalidate the loop's iterators.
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
        // The target holds an entry of its own, which the move must replace: with one entry moved
        // the size stays 1, so front() shows whether reader 0 took the place of reader 9.
        assigned.add(&readers[9]);
        assigned = std::move(to);
        EXPECT_EQ(assigned.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(assigned.front(), &readers[0]);
    }
}
