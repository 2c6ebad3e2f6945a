#include "tests/support/allocation_hook.h"

#include <cstdlib>
#include <new>

// Kept out of line: seen inlined, malloc and free look mismatched with new
// and delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    onAllocationRequest(size);
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
