#pragma once
// Storage for records that are made and freed by the ten thousand: blocks of
// one size carved from large chunks. A freed block serves the next record of
// its size, and the chunks go back to the heap together when the last block
// is freed, so reading and closing a large sheet searches the heap for no
// single record.

#include <cstddef>
#include <memory>
#include <vector>

class BlockPool {
  public:
    // Blocks are aligned to at most what operator new gives the chunks.
    explicit BlockPool(std::size_t blockSize,
                       std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* allocate();
    void release(void* block) noexcept;

  private:
    struct FreeBlock {
        FreeBlock* next;
    };

    struct Chunk {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t blocks;
    };

    void addChunk();

    std::size_t blockSize_;
    FreeBlock* free_ = nullptr;
    // The part of the newest chunk no block was taken from yet.
    std::byte* fresh_ = nullptr;
    std::size_t freshBlocks_ = 0;
    std::size_t inUse_ = 0;
    std::vector<Chunk> chunks_;
};

// The pool of blocks of the given size, kept for the whole run: records may
// still be freed while static objects are destroyed at exit. Records that
// need no more than pointer alignment say so, so that their blocks are not
// padded to the heap's alignment.
template <std::size_t Size, std::size_t Alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__>
BlockPool& blockPoolOf() {
    static_assert(Alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ &&
                  (Alignment & (Alignment - 1)) == 0);
    static BlockPool* const pool = new BlockPool(Size, Alignment);
    return *pool;
}
