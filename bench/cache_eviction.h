#pragma once
// Reads and writes a block larger than the caches, so that the next pass
// finds its data in memory rather than left in the caches by the pass
// before: a small document stays there between passes, a large one may not,
// which would make the small one look faster per item than a user sees it.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

inline void evictCaches() {
    static std::vector<unsigned char> block(64u << 20);
    for (std::size_t at = 0; at < block.size(); at += 64)
        ++block[at];
    benchmark::ClobberMemory();
}
