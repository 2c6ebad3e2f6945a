#pragma once
// Where a search dialog goes so that it does not cover the match it found.

#include "core/window_geometry.h"

#include <optional>

// The dialog's new top edge: below the match when the dialog fits there on
// the screen, else above it; none when the dialog covers no part of the
// match, or fits on neither side.
std::optional<int> dialogTopClearOf(const PixelRect& dialog, const PixelRect& match,
                                    const PixelRect& screen);
