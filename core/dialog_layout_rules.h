#pragma once
// How a resizable dialog moves and stretches its controls when its size
// changes, worked out on rectangles so that it is tested natively.

#include "core/window_geometry.h"

#include <cstdint>
#include <vector>

// Anchor flags of a layout word (control id in the low 16 bits).
constexpr unsigned kLayoutGrowWidth = 0x10000;
constexpr unsigned kLayoutGrowHeight = 0x20000;
constexpr unsigned kLayoutMoveDown = 0x40000;
constexpr unsigned kLayoutMoveRight = 0x80000;
// What a control not listed in the layout words may do.
constexpr unsigned kLayoutDefaultFlags = kLayoutMoveDown | kLayoutMoveRight;

// A listed control; key identifies its window among the dialog's children.
struct LayoutAnchor {
    std::uintptr_t key = 0;
    unsigned flags = 0;
    PixelRect rect; // in dialog client coordinates, before the move
};

// A child window of the dialog and its rectangle before the move.
struct LayoutChild {
    std::uintptr_t key = 0;
    PixelRect rect;
};

struct LayoutPlacement {
    PixelRect rect;
    bool moved = false; // false: the child stays as it is
};

// Where each child goes when the dialog of the given (old) size changes by
// dw and dh. Every band is measured before anything moves, so the order of
// the children does not matter.
std::vector<LayoutPlacement> layoutPlacements(const std::vector<LayoutAnchor>& anchors,
                                              const std::vector<LayoutChild>& children,
                                              int dialogWidth, int dialogHeight, int dw, int dh);
