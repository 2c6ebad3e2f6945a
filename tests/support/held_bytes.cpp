#include "tests/support/held_bytes.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Each block carries its size in front, so that delete knows what it gives
// back; the header keeps the block aligned for any type.
constexpr std::size_t kHeader = alignof(std::max_align_t);
std::size_t held = 0;
std::size_t peak = 0;

} // namespace

std::size_t heldBytes() {
    return held;
}

std::size_t peakHeldBytes() {
    return peak;
}

void markHeldBytes() {
    peak = held;
}

[[gnu::noinline]] void* operator new(std::size_t size) {
    auto* block = static_cast<std::byte*>(std::malloc(size + kHeader));
    if (block == nullptr)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    held += size;
    peak = std::max(peak, held);
    return block + kHeader;
}

[[gnu::noinline]] void operator delete(void* pointer) noexcept {
    if (pointer == nullptr)
        return;
    std::byte* block = static_cast<std::byte*>(pointer) - kHeader;
    held -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* pointer, std::size_t) noexcept {
    ::operator delete(pointer);
}

// Replaced as well: a sanitizer's runtime supplies its own array forms,
// which would pass by the count.
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return ::operator new(size);
}

[[gnu::noinline]] void operator delete[](void* pointer) noexcept {
    ::operator delete(pointer);
}

[[gnu::noinline]] void operator delete[](void* pointer, std::size_t) noexcept {
    ::operator delete(pointer);
}
