#pragma once
// Shell sort over an array of fixed-size elements; not stable.

#include <cstddef>

void shellSort(void* array, std::size_t count, std::size_t elementSize,
               int (*compare)(const void*, const void*));
