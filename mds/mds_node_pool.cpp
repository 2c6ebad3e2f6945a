#include "mds/mds_node_pool.h"

#include <algorithm>

namespace {

// Large enough that a document of many nodes takes few chunks. Chunks of
// 64 KB, freed together when a short document went, left the heap a free top
// that it handed back to the system, so that every read had its pages
// faulted in anew (twice the time of reading a document of a thousand
// nodes); chunks of this size the heap keeps for the next document.
constexpr std::size_t kChunkBytes = 256 * 1024;

} // namespace

MdsNodePool* MdsNodePool::make() {
    // Freed by its last release(): nodes, not one owner, decide when.
    return new MdsNodePool();
}

void* MdsNodePool::allocate(std::size_t bytes) {
    bytes = (bytes + kMdsNodeAlignment - 1) / kMdsNodeAlignment * kMdsNodeAlignment;
    if (chunks_.empty() || capacity_ - used_ < bytes) {
        capacity_ = std::max(kChunkBytes, bytes);
        // new[] of bytes is aligned for any object of that size.
        chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(capacity_));
        used_ = 0;
    }
    void* block = chunks_.back().get() + used_;
    used_ += bytes;
    ++holds_;
    return block;
}

void MdsNodePool::release() {
    if (--holds_ == 0)
        delete this;
}
