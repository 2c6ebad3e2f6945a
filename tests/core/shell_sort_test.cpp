#include "core/shell_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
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

namespace {

// Every pass an insertion sort to the end, whatever it costs.
void plainShellSort(std::vector<Entry>& entries) {
    for (std::size_t gap = entries.size() / 2; gap > 0; gap /= 2)
        for (std::size_t i = gap; i < entries.size(); ++i)
            for (std::size_t j = i; j >= gap && compareEntries(entries[j - gap], entries[j]) > 0;
                 j -= gap)
                std::swap(entries[j - gap], entries[j]);
}

std::string ranksOf(const std::vector<Entry>& entries) {
    std::string ranks;
    for (const Entry& entry : entries)
        ranks += std::to_string(entry.rank) + ",";
    return ranks;
}

// Small keys at odd places, large at even: the halving gaps are all even
// until the last, so only the last pass moves anything, and far.
std::vector<Entry> alternatingEntries(std::size_t count, int keys) {
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const int key = static_cast<int>(i / 2 % keys) + (i % 2 == 0 ? keys : 0);
        Entry entry{{}, static_cast<short>(i)};
        std::snprintf(entry.name, sizeof entry.name, "%05d", key);
        entries.push_back(entry);
    }
    return entries;
}

// Sorts the entries in the order the keys give, settling what they leave
// by name; the comparisons that took.
template <typename KeyOf>
std::size_t sortCountingComparisons(std::vector<Entry>& entries, KeyOf keyOf) {
    std::size_t comparisons = 0;
    shellSortConsistent(
        entries,
        [&comparisons](const Entry& a, const Entry& b) {
            ++comparisons;
            return compareEntries(a, b);
        },
        keyOf);
    return comparisons;
}

} // namespace

TEST(ShellSort, PassesCutShortGiveTheSameOrderOfEqualKeys) {
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        // The alternating arrangement defeats every gap but the last only
        // when the count is a power of two.
        const std::size_t count =
            round % 2 == 0 ? std::size_t{1} << (6 + random() % 6) : 1 + random() % 3000;
        const int keys = 1 + static_cast<int>(random() % 40);
        std::vector<Entry> entries =
            round % 2 == 0 ? alternatingEntries(count, keys) : std::vector<Entry>(count);
        if (round % 2 != 0)
            for (std::size_t i = 0; i < count; ++i) {
                entries[i].rank = static_cast<short>(i);
                std::snprintf(entries[i].name, sizeof entries[i].name, "%05d",
                              static_cast<int>(random() % keys));
            }
        std::vector<Entry> expected = entries;
        plainShellSort(expected);
        shellSort(entries, compareEntries);
        EXPECT_EQ(ranksOf(entries), ranksOf(expected)) << count << " entries, " << keys << " keys";
    }
}

TEST(ShellSort, ArrangementThatMakesTheLastPassSquareStaysNearLinear) {
    const std::size_t count = 1 << 17;
    std::vector<Entry> entries = alternatingEntries(count, 30000);
    std::size_t comparisons = 0;
    shellSort(entries, [&comparisons](const Entry& a, const Entry& b) {
        ++comparisons;
        return compareEntries(a, b);
    });
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return compareEntries(a, b) < 0;
    }));
    // The plain last pass alone would take about count * count / 8.
    EXPECT_LT(comparisons, 128 * count);
}

// With ties the gaps decide, as above; without, the one sorted order comes
// in n log n comparisons, where the halving gaps take n log² n or more.
TEST(ShellSort, ConsistentOrderGivesTheSameOrderInFewerSteps) {
    std::mt19937 random(5);
    for (const int keys : {20, 1 << 20}) {
        for (const std::size_t count :
             {std::size_t{0}, std::size_t{1}, std::size_t{1000}, std::size_t{1} << 15}) {
            std::vector<Entry> entries(count);
            for (std::size_t i = 0; i < count; ++i) {
                entries[i].rank = static_cast<short>(i);
                const int key = keys > 20 ? static_cast<int>(i * 7919 % count)
                                          : static_cast<int>(random() % keys);
                std::snprintf(entries[i].name, sizeof entries[i].name, "%05d", key);
            }
            std::vector<Entry> expected = entries;
            shellSort(expected, compareEntries);
            const std::size_t comparisons =
                sortCountingComparisons(entries, [](const Entry&) { return SortKey<1>{}; });
            EXPECT_EQ(ranksOf(entries), ranksOf(expected)) << count << " entries, " << keys;
            if (keys > 20) {
                EXPECT_LE(comparisons, 2 * count * std::bit_width(count) + 1) << count;
            }
            // Keys that decide only some pairs: the first three characters.
            std::shuffle(entries.begin(), entries.end(), random);
            expected = entries;
            shellSort(expected, compareEntries);
            shellSortConsistent(entries, compareEntries, [](const Entry& entry) {
                SortKey<1> key{};
                for (int i = 0; i < 3; ++i)
                    key[0] |= std::uint64_t{static_cast<unsigned char>(entry.name[i])}
                              << (56 - 8 * i);
                return key;
            });
            EXPECT_EQ(ranksOf(entries), ranksOf(expected)) << count << " entries, keyed, " << keys;
        }
    }
}

// Keys of several words find where they first differ in whichever word that
// is: words every key shares, a word only one key differs in, a difference
// deep in the last word, digits as low and as high as a byte goes. Keys
// that tell every pair apart leave nothing to compare; keys that all tie
// leave everything, in n log n steps.
TEST(ShellSort, KeysOfSeveralWordsGiveTheOrderOfTheirFirstDifference) {
    constexpr std::uint64_t kShared = 0x5A5A5A5A5A5A5A5Au;
    struct KeyCase {
        const char* what;
        bool keysDecide;
        SortKey<3> (*keyOf)(const Entry&, std::uint64_t name);
    };
    const KeyCase cases[] = {
        {"name in the last word's last bytes", true,
         [](const Entry&, std::uint64_t name) {
             return SortKey<3>{kShared, kShared, name};
         }},
        {"one key apart in the first word", true,
         [](const Entry& entry, std::uint64_t name) {
             return SortKey<3>{entry.rank == 0 ? kShared - 1 : kShared, name << 24, 0};
         }},
        {"digits over every byte value, both ends included", true,
         [](const Entry&, std::uint64_t name) {
             std::uint64_t spread = 0;
             for (int byte = 4; byte >= 0; --byte) {
                 const std::uint64_t digit = (name >> (8 * byte) & 0xFF) - '0';
                 spread = spread << 8 | digit * 255 / 9;
             }
             return SortKey<3>{spread << 24, 0, 0};
         }},
        {"every key the same", false,
         [](const Entry&, std::uint64_t) {
             return SortKey<3>{kShared, kShared, kShared};
         }},
    };
    const auto packed = [](const Entry& entry) {
        std::uint64_t bits = 0;
        for (int i = 0; i < 5; ++i)
            bits = bits << 8 | static_cast<unsigned char>(entry.name[i]);
        return bits;
    };
    for (const KeyCase& c : cases) {
        for (const std::size_t count : {std::size_t{40}, std::size_t{5000}}) {
            // Distinct names in a scattered order; the first entry's sorts
            // first, as its key does where that sets it apart.
            std::vector<Entry> entries(count);
            for (std::size_t i = 0; i < count; ++i) {
                entries[i].rank = static_cast<short>(i);
                std::snprintf(entries[i].name, sizeof entries[i].name, "%05d",
                              static_cast<int>(i * 7919 % count));
            }
            std::vector<Entry> expected = entries;
            shellSort(expected, compareEntries);
            const std::size_t comparisons = sortCountingComparisons(
                entries, [&](const Entry& entry) { return c.keyOf(entry, packed(entry)); });
            EXPECT_EQ(ranksOf(entries), ranksOf(expected)) << c.what << ", " << count;
            if (c.keysDecide) {
                EXPECT_EQ(comparisons, 0u) << c.what << ", " << count;
            } else {
                EXPECT_LE(comparisons, 2 * count * std::bit_width(count) + count) << count;
            }
        }
    }
}
