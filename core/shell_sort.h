#pragma once
// Shell sort with halving gaps; not stable. Records with equal keys end up in
// the order this gap sequence leaves them, and sheets show that order, so the
// sequence stays as it is.

#include <cstddef>
#include <iterator>
#include <ranges>

// Sorts so that compare(earlier, later) <= 0 for neighbours; compare returns
// negative, 0 or positive.
template <std::ranges::random_access_range Range, typename Compare>
void shellSort(Range&& elements, Compare compare) {
    using Difference = std::ranges::range_difference_t<Range>;
    const auto first = std::ranges::begin(elements);
    const std::size_t count = std::ranges::size(elements);
    for (std::size_t gap = count / 2; gap > 0; gap /= 2) {
        for (std::size_t i = gap; i < count; ++i) {
            for (std::size_t j = i; j >= gap; j -= gap) {
                const auto earlier = first + static_cast<Difference>(j - gap);
                const auto later = first + static_cast<Difference>(j);
                if (compare(*earlier, *later) <= 0)
                    break;
                std::ranges::iter_swap(earlier, later);
            }
        }
    }
}
