#include "core/shell_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct Entry {
    char name[7];
    short rank;
};

int compareInts(const void* a, const void* b) {
    int x = *static_cast<const int*>(a);
    int y = *static_cast<const int*>(b);
    return (x > y) - (x < y);
}

int compareEntries(const void* a, const void* b) {
    return std::strcmp(static_cast<const Entry*>(a)->name, static_cast<const Entry*>(b)->name);
}

} // namespace

TEST(ShellSort, SortsIntegersOfEveryCount) {
    std::mt19937 random(7);
    for (std::size_t count : {0u, 1u, 2u, 3u, 10u, 257u}) {
        std::vector<int> values(count);
        for (int& v : values)
            v = static_cast<int>(random() % 50) - 25;
        std::vector<int> expected = values;
        std::sort(expected.begin(), expected.end());
        shellSort(values.data(), values.size(), sizeof(int), compareInts);
        EXPECT_EQ(values, expected) << count;
    }
}

TEST(ShellSort, MovesWholeRecordsOfOddSize) {
    Entry entries[] = {{"delta", 4}, {"alpha", 1}, {"echo", 5}, {"charl", 3}, {"bravo", 2}};
    shellSort(entries, 5, sizeof(Entry), compareEntries);
    for (short i = 0; i < 5; ++i)
        EXPECT_EQ(entries[i].rank, i + 1) << entries[i].name;
}
