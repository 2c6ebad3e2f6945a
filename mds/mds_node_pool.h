#pragma once
// Where the nodes of a read macro data sheet live: a document of tens of
// thousands of nodes takes them from a few large blocks, laid out in the
// order they were read, and gives the blocks back at once instead of node by
// node. A node may outlive its document (moved to another one by an edit):
// the pool stays until its last node and its document are gone.

#include <cstddef>
#include <memory>
#include <vector>

// What the pool aligns its blocks to: enough for every node.
constexpr std::size_t kMdsNodeAlignment = alignof(void*);

class MdsNodePool {
  public:
    MdsNodePool(const MdsNodePool&) = delete;
    MdsNodePool& operator=(const MdsNodePool&) = delete;

    // A new pool, held once by the caller.
    static MdsNodePool* make();
    // Bytes for one node, aligned to kMdsNodeAlignment; each block holds the
    // pool.
    void* allocate(std::size_t bytes);
    // Gives up one hold: a node's or the maker's. The last one frees the pool.
    void release();

  private:
    MdsNodePool() = default;
    ~MdsNodePool() = default;

    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::size_t used_ = 0;     // of the last chunk
    std::size_t capacity_ = 0; // of the last chunk
    std::size_t holds_ = 1;
};

// A document's hold on its pool, made with the document.
class MdsNodePoolHold {
  public:
    MdsNodePoolHold() : pool_(MdsNodePool::make()) {}
    ~MdsNodePoolHold() {
        if (pool_)
            pool_->release();
    }
    MdsNodePoolHold(const MdsNodePoolHold&) = delete;
    MdsNodePoolHold& operator=(const MdsNodePoolHold&) = delete;

    MdsNodePool& pool() const { return *pool_; }

  private:
    MdsNodePool* pool_; // held, see MdsNodePool
};
