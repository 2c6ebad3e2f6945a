#pragma once
// For a test program that watches every allocation: linking
// allocation_hook.cpp replaces operator new and delete, and each request is
// first shown to the program's own onAllocationRequest, which may throw
// std::bad_alloc to make it fail.

#include <cstddef>

void onAllocationRequest(std::size_t size);
