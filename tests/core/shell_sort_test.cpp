#include "core/shell_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Entry {
    char name[7];
    short rank;
};

int compareInts(int x, int y) {
    return (x > y) - (x < y);
}

int compareEntries(const Entry& a, const Entry& b) {
    return std::strcmp(a.name, b.name);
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
        shellSort(values, compareInts);
        EXPECT_EQ(values, expected) << count;
    }
}

TEST(ShellSort, MovesWholeRecordsOfOddSize) {
    Entry entries[] = {{"delta", 4}, {"alpha", 1}, {"echo", 5}, {"charl", 3}, {"bravo", 2}};
    shellSort(entries, compareEntries);
    for (short i = 0; i < 5; ++i)
        EXPECT_EQ(entries[i].rank, i + 1) << entries[i].name;
}

TEST(ShellSort, LeavesEqualKeysInTheOrderOfItsGaps) {
    // Halving gaps from count / 2; a stable sort or other gaps order the
    // equal keys differently, and sorted sheets would change.
    const struct {
        const char* keys;
        const char* order;
    } cases[] = {
        {"22112121", "cfdhaegb"},
        {"31221312", "ebgdchaf"},
        {"21122112", "cbgfadeh"},
    };
    for (const auto& c : cases) {
        std::vector<Entry> entries;
        for (std::size_t i = 0; c.keys[i] != '\0'; ++i)
            entries.push_back({{c.keys[i], '\0'}, static_cast<short>('a' + i)});
        shellSort(entries, compareEntries);
        std::string order;
        for (const Entry& entry : entries)
            order += static_cast<char>(entry.rank);
        EXPECT_EQ(order, c.order) << c.keys;
    }
}
