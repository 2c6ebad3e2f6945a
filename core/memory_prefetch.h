#pragma once
// Asking memory early for what a walk reads a few steps on, so that the waits
// of a walk over more than the caches hold overlap instead of adding up. A
// prefetch never faults, whatever the address, and changes nothing that the
// program can observe.

#include <cstddef>
#include <cstdint>

namespace memory_prefetch_detail {

constexpr std::uintptr_t kCacheLineBytes = 64;

template <int ForWriting>
void prefetchLines(const void* first, std::size_t bytes) {
    const auto start = reinterpret_cast<std::uintptr_t>(first);
    for (std::uintptr_t line = start & ~(kCacheLineBytes - 1); line < start + bytes;
         line += kCacheLineBytes)
        __builtin_prefetch(reinterpret_cast<const void*>(line), ForWriting);
}

} // namespace memory_prefetch_detail

// Every cache line of the bytes from first on, to be read.
inline void prefetchBytes(const void* first, std::size_t bytes) {
    memory_prefetch_detail::prefetchLines<0>(first, bytes);
}

// The same, for bytes about to be written.
inline void prefetchBytesToWrite(const void* first, std::size_t bytes) {
    memory_prefetch_detail::prefetchLines<1>(first, bytes);
}
