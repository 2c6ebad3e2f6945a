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

constexpr std::size_t kChunkBytes = 64 * 1024;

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
    : blockSize_(roundedBlockSize(blockSize, alignment)),
      blocksPerChunk_(std::max<std::size_t>(1, kChunkBytes / blockSize_)) {}

void BlockPool::addChunk() {
    std::unique_ptr<std::byte[]> chunk(new std::byte[blockSize_ * blocksPerChunk_]);
    chunks_.push_back(std::move(chunk));
    fresh_ = chunks_.back().get();
    freshBlocks_ = blocksPerChunk_;
    poisonBlocks(fresh_, blockSize_ * blocksPerChunk_);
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
            unpoisonBlocks(chunk.get(), blockSize_ * blocksPerChunk_);
        chunks_.clear();
        return;
    }
    free_ = new (block) FreeBlock{free_};
    poisonBlocks(block, blockSize_);
}
