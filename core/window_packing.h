#pragma once
// Packing the windows of one family into a compact arrangement: each slides
// up and to the left as far as the others let it, and the windows that may
// change size grow into the space left beside and below them.

#include "core/window_geometry.h"

#include <vector>

struct PackedWindow {
    PixelRect rect;
    bool stretches = false; // lists and notes grow; dialogs keep their size
};

// The passes stop here even while windows still move.
constexpr int kMaxPackingPasses = 11;

// The new rectangles, in the order given. More windows than free spots are
// ever searched among (kMaxPlacedWindows) stay where they are.
std::vector<PixelRect> packWindows(const std::vector<PackedWindow>& windows, int clientWidth,
                                   int clientHeight);
