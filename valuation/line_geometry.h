#pragma once
// Where the parts of an item's line go: the tree connectors of items inside
// sublists, and texts shortened to fit their column.

#include "valuation/line_format.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ItemRecord;

// Each level of nesting indents a line by this many pixels.
constexpr int kTreeIndent = 16;

// A straight connector line from (x1, y1) to (x2, y2).
struct LineSegment {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;

    bool operator==(const LineSegment&) const = default;
};

// The connectors of the item's line: a vertical through the line for every
// ancestor that has a later sibling shown in the list box, and the item's
// own branch, which stops at the middle for the last shown sibling.
std::vector<LineSegment> treeConnectors(const ItemRecord& item, const LineRect& rect);

// Where a column's text is drawn: from left to right.
struct ColumnSpan {
    int left = 0;
    int right = 0;

    bool operator==(const ColumnSpan&) const = default;
};

// The spans of the texts of a header line (column labels), one per column,
// given each text's width. A label is often wider than the values below it:
// one that does not fit its column takes the free room beside it, a
// right-aligned label to its left and a left-aligned one to its right, and
// keeps the gap from the text of its neighbours; a right-aligned neighbour on
// the left moves left to make room while it has room itself. A label is left
// to be shortened only where the line has no room for it.
std::vector<ColumnSpan> headerTextSpans(const std::vector<LineColumn>& columns,
                                        const std::vector<int>& textWidths, int gap);

// The text, or its longest front part that fits together with "..." and
// then "...", by the measure in pixels.
std::string fitColumnText(std::string_view text, int width,
                          const std::function<int(std::string_view)>& measure);
