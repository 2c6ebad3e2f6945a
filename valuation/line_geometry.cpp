#include "valuation/line_geometry.h"

#include "sheet/item_record.h"

#include <algorithm>
#include <limits>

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

// Where the column's text starts when drawn in the span.
int textStart(const LineColumn& column, const ColumnSpan& span, int width) {
    const int room = span.right - span.left;
    if (width >= room)
        return span.left;
    if (column.align == kLineAlignRight)
        return span.right - width;
    if (column.align == kLineAlignCentre)
        return span.left + (room - width) / 2;
    return span.left;
}

} // namespace

std::vector<ColumnSpan> headerTextSpans(const std::vector<LineColumn>& columns,
                                        const std::vector<int>& textWidths, int gap) {
    const std::size_t count = columns.size();
    // How far left each text may reach: the start of the line, or the gap
    // after the text of the column before it where that text ends soonest (a
    // right-aligned one moved as far left as it may go).
    std::vector<int> floors(count, count ? columns[0].x : 0);
    for (std::size_t i = 1; i < count; ++i) {
        const LineColumn& before = columns[i - 1];
        const int width = textWidths[i - 1];
        const int soonestEnd = before.align == kLineAlignRight
                                   ? floors[i - 1] + width
                                   : textStart(before, {before.x, before.right}, width) + width;
        floors[i] = std::min(soonestEnd, before.right) + gap;
    }
    // From the right, each text leaves the room up to its start to the ones
    // on its left.
    std::vector<ColumnSpan> spans(count);
    int limit = std::numeric_limits<int>::max();
    for (std::size_t i = count; i-- > 0;) {
        const LineColumn& column = columns[i];
        const int width = textWidths[i];
        ColumnSpan& span = spans[i];
        if (column.align == kLineAlignRight) {
            span.right = std::min(column.right, limit);
            span.left =
                std::min(span.right, std::max(floors[i], std::min(column.x, span.right - width)));
        } else {
            span.left = column.x;
            span.right = column.align == kLineAlignLeft
                             ? std::min(std::max(column.right, column.x + width), limit)
                             : std::min(column.right, limit);
        }
        limit = textStart(column, span, width) - gap;
    }
    return spans;
}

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
