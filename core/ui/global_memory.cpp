/*
 * Both public functions end in filledBlock, which allocates a movable block, locks it just for the
 * copying and returns it unlocked and owned by the caller.
 */
#include "core/ui/global_memory.h"

#include <cstring>

namespace {

// Lock of a global block, undone when the guard goes.
class BlockLock {
  public:
    explicit BlockLock(HGLOBAL block) : block_(block), data_(GlobalLock(block)) {}
    ~BlockLock() {
        // A failed lock left data_ null and is not undone, which keeps the block's lock count
        // balanced.
        if (data_)
            GlobalUnlock(block_);
    }
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;
    void* data() const { return data_; }

  private:
    HGLOBAL block_;
    void* data_;
};

UniqueGlobal filledBlock(const void* bytes, SIZE_T size) {
    UniqueGlobal copy(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
    if (!copy)
        return nullptr;
    BlockLock target(copy.get());
    if (!target.data())
        return nullptr;
    std::memcpy(target.data(), bytes, size);
    return copy;
}

} // namespace

UniqueGlobal copyGlobalBlock(HGLOBAL block) {
    // The system may round a block up, so the copy can carry bytes beyond the size first asked
    // for.
    SIZE_T size = GlobalSize(block);
    if (size > kMaxGlobalCopy)
        return nullptr;
    BlockLock source(block);
    if (!source.data())
        return nullptr;
    return filledBlock(source.data(), size);
}

UniqueGlobal stringToGlobal(const std::string& text) {
    // The terminator counts: "abc" takes 4 bytes.
    return filledBlock(text.c_str(), text.size() + 1);
}
