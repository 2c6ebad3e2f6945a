#include "sheet/block_pool.h"

#include <algorithm>
#include <new>
#include <utility>

// Under the address sanitizer a free block is poisoned, so a record used
// after it was freed is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define VELL_POISON_FREE_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELL_POISON_FREE_BLOCKS 1
#endif
#endif

#ifdef VELL_POISON_FREE_BLOCKS
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Chunks start small and double, so that a pool holding a few records (the
// index of a small category) keeps a few kilobytes, not a whole large chunk.
constexpr std::size_t kFirstChunkBytes = 4 * 1024;
constexpr std::size_t kLargestChunkBytes = 64 * 1024;

void poisonBlocks([[maybe_unused]] void* first, [[maybe_unused]] std::size_t size) {
#ifdef VELL_POISON_FREE_BLOCKS
    ASAN_POISON_MEMORY_REGION(first, size);
#endif
}

void unpoisonBlocks([[maybe_unused]] void* first, [[maybe_unused]] std::size_t size) {
#ifdef VELL_POISON_FREE_BLOCKS
    ASAN_UNPOISON_MEMORY_REGION(first, size);
#endif
}

std::size_t roundedBlockSize(std::size_t size, std::size_t alignment) {
    alignment = std::max(alignment, alignof(void*)); // a free block holds a link
    const std::size_t least = std::max(size, std::size_t{sizeof(void*)});
    return (least + alignment - 1) / alignment * alignment;
}

} // namespace

BlockPool::BlockPool(std::size_t blockSize, std::size_t alignment)
    : blockSize_(roundedBlockSize(blockSize, alignment)) {}

void BlockPool::addChunk() {
    const std::size_t bytes =
        std::min(kLargestChunkBytes, kFirstChunkBytes << std::min<std::size_t>(chunks_.size(), 4));
    const std::size_t blocks = std::max<std::size_t>(1, bytes / blockSize_);
    chunks_.push_back({std::unique_ptr<std::byte[]>(new std::byte[blockSize_ * blocks]), blocks});
    fresh_ = chunks_.back().bytes.get();
    freshBlocks_ = blocks;
    poisonBlocks(fresh_, blockSize_ * blocks);
}

void* BlockPool::allocate() {
    void* block;
    if (free_) {
        unpoisonBlocks(free_, blockSize_);
        block = free_;
        free_ = free_->next;
    } else {
        if (freshBlocks_ == 0)
            addChunk();
        block = fresh_;
        fresh_ += blockSize_;
        --freshBlocks_;
        unpoisonBlocks(block, blockSize_);
    }
    ++inUse_;
    return block;
}

void BlockPool::release(void* block) noexcept {
    if (!block)
        return;
    if (--inUse_ == 0) {
        // The last block: every chunk goes back at once.
        free_ = nullptr;
        fresh_ = nullptr;
        freshBlocks_ = 0;
        for (const auto& chunk : chunks_)
            unpoisonBlocks(chunk.bytes.get(), blockSize_ * chunk.blocks);
        chunks_.clear();
        return;
    }
    free_ = new (block) FreeBlock{free_};
    poisonBlocks(block, blockSize_);
}
