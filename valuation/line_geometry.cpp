#include "valuation/line_geometry.h"

#include "sheet/item_record.h"

namespace {

constexpr int kConnectorOffset = 12;
constexpr int kBranchLength = 8;

// Siblings without a line in the list box are not drawn, so they draw no
// connector either.
bool hasLaterShownSibling(const ItemRecord& item) {
    for (const ItemRecord* sibling = item.next.get(); sibling; sibling = sibling->next.get()) {
        if (sibling->line >= 0)
            return true;
    }
    return false;
}

} // namespace

std::vector<LineSegment> treeConnectors(const ItemRecord& item, const LineRect& rect) {
    std::vector<LineSegment> segments;
    int depth = item.depth;
    if (depth < 1)
        return segments;
    int middle = (rect.top + rect.bottom) / 2;
    int ownX = rect.left + kTreeIndent * (depth - 1) + kConnectorOffset;
    bool last = !hasLaterShownSibling(item);
    segments.push_back({ownX, rect.top, ownX, last ? middle : rect.bottom});
    segments.push_back({ownX, middle, ownX + kBranchLength, middle});
    int level = depth - 2;
    for (const ItemRecord* ancestor = item.parent; ancestor && level >= 0;
         ancestor = ancestor->parent, --level) {
        if (hasLaterShownSibling(*ancestor)) {
            int x = rect.left + kTreeIndent * level + kConnectorOffset;
            segments.push_back({x, rect.top, x, rect.bottom});
        }
    }
    return segments;
}

std::string fitColumnText(std::string_view text, int width,
                          const std::function<int(std::string_view)>& measure) {
    if (measure(text) <= width)
        return std::string(text);
    // The widest front part that fits with the ellipsis, found by halving:
    // widths grow with the number of characters.
    std::size_t fits = 0;
    std::size_t tooLong = text.size();
    std::string candidate;
    while (tooLong - fits > 1) {
        std::size_t middle = fits + (tooLong - fits) / 2;
        candidate.assign(text.substr(0, middle)).append("...");
        if (measure(candidate) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return std::string(text.substr(0, fits)).append("...");
}
