#include "core/window_packing.h"

#include "core/free_window_spot.h"

#include <algorithm>
#include <cstddef>

namespace {

// A window's top may not come this close to the client's bottom edge.
constexpr int kBottomMargin = 20;

// The edges of a rectangle along one direction and across it, so that one
// routine serves both the horizontal and the vertical steps.
struct Axis {
    int PixelRect::*start;
    int PixelRect::*end;
    int PixelRect::*crossStart;
    int PixelRect::*crossEnd;
};

constexpr Axis kHorizontal{&PixelRect::left, &PixelRect::right, &PixelRect::top,
                           &PixelRect::bottom};
constexpr Axis kVertical{&PixelRect::top, &PixelRect::bottom, &PixelRect::left, &PixelRect::right};

// Rows for the horizontal axis, columns for the vertical one.
bool shareCross(const PixelRect& a, const PixelRect& b, const Axis& axis) {
    return a.*axis.crossStart < b.*axis.crossEnd && b.*axis.crossStart < a.*axis.crossEnd;
}

class Packing {
  public:
    Packing(const std::vector<PackedWindow>& windows, int clientWidth, int clientHeight)
        : windows_(windows), clientWidth_(clientWidth), clientHeight_(clientHeight) {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            rects_.push_back(windows[i].rect);
            order_.push_back(i);
        }
        sortAlong(kVertical);
    }

    void run() {
        std::vector<PixelRect> previous = rects_;
        for (int pass = 0; pass < kMaxPackingPasses; ++pass) {
            sortAlong(kHorizontal);
            // Sideways a window must stay whole inside the client area.
            slide(kHorizontal, [&](const PixelRect& rect, int left) {
                return left + rect.width() <= clientWidth_;
            });
            sortAlong(kVertical);
            slide(kVertical,
                  [&](const PixelRect&, int top) { return top < clientHeight_ - kBottomMargin; });
            if (!anyIntersect()) {
                stretch(kHorizontal, clientWidth_);
                stretch(kVertical, clientHeight_);
            }
            if (rects_ == previous)
                break;
            previous = rects_;
        }
    }

    const std::vector<PixelRect>& rects() const { return rects_; }

  private:
    // By the leading edge, then by the edge across.
    void sortAlong(const Axis& axis) {
        std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
            const PixelRect& first = rects_[a];
            const PixelRect& second = rects_[b];
            if (first.*axis.start != second.*axis.start)
                return first.*axis.start < second.*axis.start;
            return first.*axis.crossStart < second.*axis.crossStart;
        });
    }

    int smallest(int PixelRect::*edge) const {
        int value = rects_.front().*edge;
        for (const PixelRect& rect : rects_)
            value = std::min(value, rect.*edge);
        return value;
    }

    int largest(int PixelRect::*edge) const {
        int value = rects_.front().*edge;
        for (const PixelRect& rect : rects_)
            value = std::max(value, rect.*edge);
        return value;
    }

    // Each window in turn up against the furthest-reaching window before it
    // in the same rows (columns), else back to the first edge of them all;
    // it stays where the new place is refused.
    template <typename Allowed>
    void slide(const Axis& axis, const Allowed& allowed) {
        for (std::size_t i : order_) {
            PixelRect& rect = rects_[i];
            bool blocked = false;
            int start = 0;
            for (std::size_t j = 0; j < rects_.size(); ++j) {
                const PixelRect& other = rects_[j];
                if (j == i || !shareCross(rect, other, axis) ||
                    other.*axis.start > rect.*axis.start)
                    continue;
                start = blocked ? std::max(start, other.*axis.end) : other.*axis.end;
                blocked = true;
            }
            start = std::max(blocked ? start : smallest(axis.start), 0);
            if (!allowed(rect, start))
                continue;
            rect.*axis.end += start - rect.*axis.start;
            rect.*axis.start = start;
        }
    }

    bool anyIntersect() const {
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j)
                if (rectsMeet(rects_[i], rects_[j]))
                    return true;
        return false;
    }

    // The windows that may grow reach to the nearest window after them in
    // the same rows (columns), else as far as the furthest-reaching window.
    void stretch(const Axis& axis, int clientSize) {
        for (std::size_t i : order_) {
            if (!windows_[i].stretches)
                continue;
            PixelRect& rect = rects_[i];
            int end = largest(axis.end);
            for (const PixelRect& other : rects_)
                if (shareCross(rect, other, axis) && other.*axis.start >= rect.*axis.end)
                    end = std::min(end, other.*axis.start);
            rect.*axis.end = std::min(end, clientSize);
        }
    }

    const std::vector<PackedWindow>& windows_;
    int clientWidth_;
    int clientHeight_;
    std::vector<PixelRect> rects_;
    std::vector<std::size_t> order_;
};

} // namespace

std::vector<PixelRect> packWindows(const std::vector<PackedWindow>& windows, int clientWidth,
                                   int clientHeight) {
    std::vector<PixelRect> unchanged;
    for (const PackedWindow& window : windows)
        unchanged.push_back(window.rect);
    if (windows.empty() || windows.size() > static_cast<std::size_t>(kMaxPlacedWindows))
        return unchanged;
    Packing packing(windows, clientWidth, clientHeight);
    packing.run();
    return packing.rects();
}
