#pragma once
// For a test program that weighs what code holds in memory: linking
// held_bytes.cpp replaces operator new and delete and counts the bytes held
// now and the most held since the last mark.

#include <cstddef>

std::size_t heldBytes();
std::size_t peakHeldBytes();
// The peak starts again from what is held now.
void markHeldBytes();
