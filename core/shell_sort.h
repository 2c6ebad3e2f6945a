#pragma once
// Shell sort with halving gaps; not stable. Records with equal keys end up in
// the order this gap sequence leaves them, and sheets show that order, so the
// sequence stays as it is.
//
// Each pass is an insertion sort of every gap-th element, which never moves
// one past an equal one: it leaves each such subsequence as a stable sort
// would. A pass that takes too many steps (files can be arranged to make
// every pass but the last do nothing and the last take square time) is
// finished by a stable merge sort of each subsequence, which gives the same
// order in n log n steps.

#include <algorithm>
#include <array>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace shell_sort_detail {

// Whether the pass finished within its step budget; when not, it stopped
// between two steps, with every subsequence still in an order from which a
// stable sort gives what the pass would have.
template <typename Iterator, typename Compare>
bool insertionPass(Iterator first, std::size_t count, std::size_t gap, Compare& compare,
                   std::size_t budget) {
    using Difference = std::iter_difference_t<Iterator>;
    for (std::size_t i = gap; i < count; ++i) {
        for (std::size_t j = i; j >= gap; j -= gap) {
            const auto earlier = first + static_cast<Difference>(j - gap);
            const auto later = first + static_cast<Difference>(j);
            if (compare(*earlier, *later) <= 0)
                break;
            if (budget-- == 0)
                return false;
            std::ranges::iter_swap(earlier, later);
        }
    }
    return true;
}

// Bottom-up merge sort that takes from the right run only when its element
// is strictly smaller: stable, and within bounds whatever compare answers.
// buffer holds as many elements as values.
template <typename Value, typename Compare>
void stableMergeSort(std::span<Value> values, std::span<Value> buffer, Compare& compare) {
    const std::size_t count = values.size();
    Value* from = values.data();
    Value* to = buffer.data();
    for (std::size_t width = 1; width < count; width *= 2) {
        for (std::size_t low = 0; low < count; low += 2 * width) {
            const std::size_t middle = std::min(low + width, count);
            const std::size_t high = std::min(low + 2 * width, count);
            std::size_t left = low, right = middle, out = low;
            while (left < middle && right < high) {
                if (compare(from[right], from[left]) < 0)
                    to[out++] = std::move(from[right++]);
                else
                    to[out++] = std::move(from[left++]);
            }
            while (left < middle)
                to[out++] = std::move(from[left++]);
            while (right < high)
                to[out++] = std::move(from[right++]);
        }
        std::swap(from, to);
    }
    if (from != values.data())
        std::move(from, from + count, values.data());
}

template <typename Value, typename Compare>
void stableMergeSort(std::vector<Value>& values, std::vector<Value>& buffer, Compare& compare) {
    buffer.resize(values.size());
    stableMergeSort(std::span<Value>(values), std::span<Value>(buffer), compare);
}

// Sorts every gap-th element stably, subsequence by subsequence.
template <typename Iterator, typename Compare>
void mergeSortPass(Iterator first, std::size_t count, std::size_t gap, Compare& compare) {
    using Difference = std::iter_difference_t<Iterator>;
    using Value = std::iter_value_t<Iterator>;
    std::vector<Value> subsequence;
    std::vector<Value> buffer;
    subsequence.reserve(count / gap + 1);
    buffer.reserve(count / gap + 1);
    for (std::size_t start = 0; start < gap; ++start) {
        subsequence.clear();
        for (std::size_t at = start; at < count; at += gap)
            subsequence.push_back(std::move(first[static_cast<Difference>(at)]));
        stableMergeSort(subsequence, buffer, compare);
        std::size_t at = start;
        for (Value& value : subsequence) {
            first[static_cast<Difference>(at)] = std::move(value);
            at += gap;
        }
    }
}

// An element with the key it sorts by.
template <typename Key, typename Value>
struct Keyed {
    Key key;
    Value value;
};

// Byte digit of a key of words, the most significant first.
template <std::size_t Words>
unsigned keyDigit(const std::array<std::uint64_t, Words>& key, std::size_t digit) {
    return static_cast<unsigned>(key[digit / 8] >> (56 - 8 * (digit % 8))) & 0xFFu;
}

// The first digit at or after from in which the keys of the run differ;
// every digit of the key when none does. The keys agree in every digit
// before from. One pass over the run, whichever word the digit is in: a long
// list's keys share their first words (the same sublist place, names that
// begin alike), and a pass for each would read the whole array again.
template <std::size_t Words, typename Value>
std::size_t firstDifferingDigit(std::span<const Keyed<std::array<std::uint64_t, Words>, Value>> run,
                                std::size_t from) {
    std::array<std::uint64_t, Words> differing{};
    const std::array<std::uint64_t, Words>& first = run.front().key;
    for (const auto& keyed : run)
        for (std::size_t word = from / 8; word < Words; ++word)
            differing[word] |= keyed.key[word] ^ first[word];
    for (std::size_t word = from / 8; word < Words; ++word) {
        if (differing[word] != 0)
            return word * 8 + static_cast<std::size_t>(std::countl_zero(differing[word])) / 8;
    }
    return Words * 8;
}

// Stable insertion sort: runs this short cost less than counting a digit.
template <typename Value, typename Compare>
void insertionSort(std::span<Value> values, Compare& compare) {
    for (std::size_t i = 1; i < values.size(); ++i) {
        Value moving = std::move(values[i]);
        std::size_t at = i;
        for (; at > 0 && compare(values[at - 1], moving) > 0; --at)
            values[at] = std::move(values[at - 1]);
        values[at] = std::move(moving);
    }
}

// Sorts stably by key, digit by digit from the most significant, and each
// run of equal keys by compareKeyed: the work grows with the elements times
// the digits that tell them apart, not with n log n steps, and only equal
// keys are compared. Each split moves a run from one array to the other, so
// a run is copied back only once it is in order. Runs wait on a list of
// their own, never on the call stack; every split passes at least one
// digit, so the list never holds more than 256 runs per digit of the key.
// buffer has room for as many elements as sorted, whatever they hold.
template <std::size_t Words, typename Value, typename Compare>
void radixSortByKey(std::vector<Keyed<std::array<std::uint64_t, Words>, Value>>& sorted,
                    std::span<Keyed<std::array<std::uint64_t, Words>, Value>> buffer,
                    Compare& compareKeyed) {
    using Element = Keyed<std::array<std::uint64_t, Words>, Value>;
    constexpr std::size_t kDigits = Words * 8;
    constexpr std::size_t kShortRun = 32;
    struct Run {
        std::size_t first;
        std::size_t count;
        std::size_t digit;
        bool inBuffer;
    };
    const auto arrayOf = [&](bool inBuffer) { return inBuffer ? buffer.data() : sorted.data(); };
    const auto settle = [&](const Run& run) {
        if (run.inBuffer)
            std::move(buffer.data() + run.first, buffer.data() + run.first + run.count,
                      sorted.data() + run.first);
    };
    // The whole list starts at the first digit its keys differ in rather
    // than counting the digits they share.
    std::vector<Run> pending{
        {0, sorted.size(),
         sorted.empty() ? 0
                        : firstDifferingDigit<Words, Value>(std::span<const Element>(sorted), 0),
         false}};
    while (!pending.empty()) {
        const Run run = pending.back();
        pending.pop_back();
        const std::span<Element> elements(arrayOf(run.inBuffer) + run.first, run.count);
        const std::span<Element> other(arrayOf(!run.inBuffer) + run.first, run.count);
        if (run.count <= kShortRun) {
            insertionSort(elements, compareKeyed);
            settle(run);
            continue;
        }
        std::size_t digit = run.digit;
        std::array<std::size_t, 257> starts{};
        // The values the digit takes lie between these: names use few of
        // the 256, and a long list splits into many short runs, for which
        // going over all 256 would cost more than their elements.
        unsigned lowest = 255;
        unsigned highest = 0;
        while (true) {
            if (digit == kDigits) {
                stableMergeSort(elements, other, compareKeyed);
                settle(run);
                break;
            }
            starts.fill(0);
            lowest = 255;
            highest = 0;
            for (const Element& element : elements) {
                const unsigned value = keyDigit(element.key, digit);
                ++starts[value + 1];
                lowest = std::min(lowest, value);
                highest = std::max(highest, value);
            }
            if (lowest != highest)
                break;
            digit = firstDifferingDigit<Words, Value>(elements, digit + 1);
        }
        if (digit == kDigits)
            continue;
        std::array<std::size_t, 256> next;
        for (std::size_t value = lowest; value <= highest; ++value) {
            starts[value + 1] += starts[value];
            next[value] = starts[value];
        }
        for (Element& element : elements)
            other[next[keyDigit(element.key, digit)]++] = std::move(element);
        for (std::size_t value = lowest; value <= highest; ++value) {
            const std::size_t count = starts[value + 1] - starts[value];
            if (count > 0)
                pending.push_back({run.first + starts[value], count, digit + 1, !run.inBuffer});
        }
    }
}

} // namespace shell_sort_detail

// Sorts so that compare(earlier, later) <= 0 for neighbours; compare returns
// negative, 0 or positive.
template <std::ranges::random_access_range Range, typename Compare>
void shellSort(Range&& elements, Compare compare) {
    const auto first = std::ranges::begin(elements);
    const std::size_t count = std::ranges::size(elements);
    // As many steps as the merge sort would take: a pass that needs fewer
    // is cheaper as it is, and none takes more than n log n.
    const std::size_t budget = count * static_cast<std::size_t>(std::bit_width(count)) + 64;
    for (std::size_t gap = count / 2; gap > 0; gap /= 2) {
        if (shell_sort_detail::insertionPass(first, count, gap, compare, budget))
            continue;
        try {
            shell_sort_detail::mergeSortPass(first, count, gap, compare);
        } catch (const std::bad_alloc&) {
            // Only reserving can fail, before any element leaves its place.
            shell_sort_detail::insertionPass(first, count, gap, compare, SIZE_MAX);
        }
    }
}

// Keys for shellSortConsistent: words compared in order, the first most
// significant.
template <std::size_t Words>
using SortKey = std::array<std::uint64_t, Words>;

// An element beside its SortKey, for shellSortConsistentKeyed.
template <std::size_t Words, typename Value>
using KeyedElement = shell_sort_detail::Keyed<SortKey<Words>, Value>;

// shellSortConsistent with the keys made by the caller: keyed[i] holds the
// key of elements[i] and a copy of it. A caller that fetches each element
// anyway (a walk along a chain of records) makes its key on the same visit
// rather than fetching the element again. keyed is left in no given order.
template <std::ranges::random_access_range Range, std::size_t Words, typename Compare>
void shellSortConsistentKeyed(
    Range&& elements, std::vector<KeyedElement<Words, std::ranges::range_value_t<Range>>>& keyed,
    Compare compare) {
    using Keyed = KeyedElement<Words, std::ranges::range_value_t<Range>>;
    const auto compareKeyed = [&compare](const Keyed& a, const Keyed& b) {
        const auto order = a.key <=> b.key;
        if (order < 0)
            return -1;
        if (order > 0)
            return 1;
        return compare(a.value, b.value);
    };
    try {
        // Left as it comes: a long list's buffer is larger than the caches,
        // and clearing it first would write it all out to memory once more
        // before the sort writes it.
        const auto buffer = std::make_unique_for_overwrite<Keyed[]>(keyed.size());
        shell_sort_detail::radixSortByKey(keyed, std::span<Keyed>(buffer.get(), keyed.size()),
                                          compareKeyed);
    } catch (const std::bad_alloc&) {
        shellSort(elements, compare);
        return;
    }
    for (std::size_t at = 1; at < keyed.size(); ++at) {
        if (compareKeyed(keyed[at - 1], keyed[at]) >= 0) {
            shellSort(elements, compare);
            return;
        }
    }
    std::ranges::transform(keyed, std::ranges::begin(elements),
                           [](Keyed& each) { return std::move(each.value); });
}

// The order shellSort gives, for a compare that orders consistently (a < b
// and b < c make a < c; ties likewise). When no two elements tie there is
// only one sorted order, and sorting by key then compare finds it; when
// some do, shellSort decides where they go, from the elements as they came.
//
// keyOf gives each element a SortKey held beside it while sorting: where
// keys differ they must order the elements as compare does, and equal keys
// leave it to compare. Elements that point elsewhere (records of a long
// list) are then read only where keys tie, not at every step.
template <std::ranges::random_access_range Range, typename Compare, typename KeyOf>
void shellSortConsistent(Range&& elements, Compare compare, KeyOf keyOf) {
    using Value = std::ranges::range_value_t<Range>;
    using Key = std::invoke_result_t<KeyOf&, const Value&>;
    std::vector<shell_sort_detail::Keyed<Key, Value>> keyed;
    try {
        keyed.reserve(std::ranges::size(elements));
        for (const Value& value : elements)
            keyed.push_back({keyOf(value), value});
    } catch (const std::bad_alloc&) {
        shellSort(elements, compare);
        return;
    }
    shellSortConsistentKeyed(elements, keyed, compare);
}
