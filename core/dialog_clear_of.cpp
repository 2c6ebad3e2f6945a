#include "core/dialog_clear_of.h"

namespace {

// A little air between the match and the dialog's frame.
constexpr int kGap = 8;

} // namespace

std::optional<int> dialogTopClearOf(const PixelRect& dialog, const PixelRect& match,
                                    const PixelRect& screen) {
    if (!rectsMeet(dialog, match))
        return std::nullopt;
    const int below = match.bottom + kGap;
    if (below + dialog.height() <= screen.bottom)
        return below;
    const int above = match.top - kGap - dialog.height();
    if (above >= screen.top)
        return above;
    return std::nullopt;
}
