#pragma once
// Where the item selection window goes when a sheet or list window is
// activated: beside it, so that the two do not cover each other.

#include "core/window_geometry.h"

#include <optional>

// The window's new rectangle beside the anchor, or none when it does not
// overlap the top-left quarter of the anchor (it is then left alone). With
// the work area it goes right of the anchor when there is room, else below,
// left, above, or with its top-left corner at the anchor's centre, and is
// then cut to end inside the work area; without one only its top-left
// corner moves to the anchor's centre.
std::optional<PixelRect> placeWindowBeside(const PixelRect& anchor, const PixelRect& window,
                                           const std::optional<PixelRect>& workArea);
