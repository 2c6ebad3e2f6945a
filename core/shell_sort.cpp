/*
 * Sorts an untyped array in place with the caller's comparison, in insertion passes over shrinking
 * gaps; elements are exchanged as raw bytes, so their type must be trivially copyable.
 */
#include "core/shell_sort.h"

#include <utility>

static void swapBytes(unsigned char* a, unsigned char* b, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        std::swap(a[i], b[i]);
}

void shellSort(void* array, std::size_t count, std::size_t elementSize,
               int (*compare)(const void*, const void*)) {
    auto* bytes = static_cast<unsigned char*>(array);
    // A count of 10 gives gaps 5, 2 and 1; a count of 0 or 1 gives no pass.
    for (std::size_t gap = count / 2; gap > 0; gap /= 2) {
        for (std::size_t i = gap; i < count; ++i) {
            for (std::size_t j = i; j >= gap; j -= gap) {
                unsigned char* earlier = bytes + (j - gap) * elementSize;
                unsigned char* later = bytes + j * elementSize;
                if (compare(earlier, later) <= 0)
                    break;
                swapBytes(earlier, later, elementSize);
            }
        }
    }
}
