/*
 * Checks that BlockPool hands out aligned blocks that do not overlap, reuses released ones, and
 * still serves after everything was returned.
 */
#include "sheet/block_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

TEST(BlockPoolTest, BlocksStayApartAndFreedOnesServeAgain) {
    BlockPool pool(100);
    // Enough blocks to need several chunks.
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 2000; ++i) {
        blocks.push_back(static_cast<unsigned char*>(pool.allocate()));
        std::memset(blocks.back(), i & 0xFF, 100);
    }
    for (int i = 0; i < 2000; ++i) {
        // The fill differs between successive blocks (block 300 holds 44), so an overlap with a
        // neighbour would show at the first or last byte.
        ASSERT_EQ(blocks[i][0], i & 0xFF);
        ASSERT_EQ(blocks[i][99], i & 0xFF);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % alignof(std::max_align_t), 0u);
    }
    const std::set<unsigned char*> distinct(blocks.begin(), blocks.end());
    EXPECT_EQ(distinct.size(), blocks.size());

    pool.release(blocks[7]);
    pool.release(blocks[1500]);
    // A set leaves the order of reuse open. Getting the same two addresses back also keeps the
    // blocks list valid for the loop that releases each one once.
    const std::set<void*> again = {pool.allocate(), pool.allocate()};
    EXPECT_EQ(again, (std::set<void*>{blocks[7], blocks[1500]}));

    // Freeing every block hands the chunks back; the pool serves on.
    for (unsigned char* block : blocks)
        pool.release(block);
    void* fresh = pool.allocate();
    ASSERT_NE(fresh, nullptr);
    std::memset(fresh, 0, 100);
    pool.release(fresh);
    pool.release(nullptr);
}

} // namespace
