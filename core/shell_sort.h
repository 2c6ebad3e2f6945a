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
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <ranges>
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
template <typename Value, typename Compare>
void stableMergeSort(std::vector<Value>& values, std::vector<Value>& buffer, Compare& compare) {
    const std::size_t count = values.size();
    buffer.resize(count);
    std::vector<Value>* from = &values;
    std::vector<Value>* to = &buffer;
    for (std::size_t width = 1; width < count; width *= 2) {
        for (std::size_t low = 0; low < count; low += 2 * width) {
            const std::size_t middle = std::min(low + width, count);
            const std::size_t high = std::min(low + 2 * width, count);
            std::size_t left = low, right = middle, out = low;
            while (left < middle && right < high) {
                if (compare((*from)[right], (*from)[left]) < 0)
                    (*to)[out++] = std::move((*from)[right++]);
                else
                    (*to)[out++] = std::move((*from)[left++]);
            }
            while (left < middle)
                (*to)[out++] = std::move((*from)[left++]);
            while (right < high)
                (*to)[out++] = std::move((*from)[right++]);
        }
        std::swap(from, to);
    }
    if (from != &values)
        values.swap(buffer);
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

// The order shellSort gives, for a compare that orders consistently (a < b
// and b < c make a < c; ties likewise). When no two elements tie there is
// only one sorted order, and a merge sort finds it in n log n steps; when
// some do, shellSort decides where they go, from the elements as they came.
//
// keyOf gives each element a small key held beside it while sorting: where
// keys differ they must order the elements as compare does, and equal keys
// leave it to compare. Elements that point elsewhere (records of a long
// list) are then read only where keys tie, not at every step.
template <std::ranges::random_access_range Range, typename Compare, typename KeyOf>
void shellSortConsistent(Range&& elements, Compare compare, KeyOf keyOf) {
    using Value = std::ranges::range_value_t<Range>;
    using Key = std::invoke_result_t<KeyOf&, const Value&>;
    struct Keyed {
        Key key;
        Value value;
    };
    // One three-way comparison of the keys: a sort of a long list spends
    // most of its steps here.
    const auto compareKeyed = [&compare](const Keyed& a, const Keyed& b) {
        const auto order = a.key <=> b.key;
        if (order < 0)
            return -1;
        if (order > 0)
            return 1;
        return compare(a.value, b.value);
    };
    const auto first = std::ranges::begin(elements);
    std::vector<Keyed> sorted;
    std::vector<Keyed> buffer;
    try {
        sorted.reserve(std::ranges::size(elements));
        for (const Value& value : elements)
            sorted.push_back({keyOf(value), value});
        shell_sort_detail::stableMergeSort(sorted, buffer, compareKeyed);
    } catch (const std::bad_alloc&) {
        shellSort(elements, compare);
        return;
    }
    for (std::size_t at = 1; at < sorted.size(); ++at) {
        if (compareKeyed(sorted[at - 1], sorted[at]) >= 0) {
            shellSort(elements, compare);
            return;
        }
    }
    std::ranges::transform(sorted, first, [](Keyed& keyed) { return std::move(keyed.value); });
}
