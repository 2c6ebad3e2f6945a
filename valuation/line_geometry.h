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

// The text, or its longest front part that fits together with "..." and
// then "...", by the measure in pixels.
std::string fitColumnText(std::string_view text, int width,
                          const std::function<int(std::string_view)>& measure);
