#pragma once
// The lines drawn inside and as print-template objects, in device units:
// the cell lines that divide a box, the ruled lines under each text line of
// a text object's columns, and the bar a wide horizontal or vertical line is
// drawn as. Worked out from the object's device points so that the
// designer, the preview and the printer draw the same.

#include "printing/template_geometry.h"

#include <optional>
#include <vector>

struct DeviceSegment {
    DevicePoint from;
    DevicePoint to;
    bool operator==(const DeviceSegment&) const = default;
};

// Whether a box of the type is divided into cells and framed by their pen
// (rectangles, round rectangles and the three text types).
bool takesCells(int16_t type);

// Whether a box that takes cells has two or more across or down.
bool dividedIntoCells(const PrintTemplateObject& object);

// The lines between the cells across and down: each ends half a pen short
// of the box's far edge, so that it meets the frame without crossing it.
std::vector<DeviceSegment> cellLines(const PrintTemplateObject& object);

// Ruled lines: one under every whole text line of every column, as many
// columns across the text rectangle, the last one ending at its right edge.
// Rows and column lefts are kept apart so that a huge box costs its height
// plus its width, not their product.
struct RuledLines {
    std::vector<int32_t> columnLefts;
    int32_t columnWidth = 0;
    std::vector<int32_t> rows; // the y of each line, the same in each column
};
struct RuledLayout {
    DeviceRect text;           // the text rectangle
    int32_t textHeight = 0;    // of the style's font
    int32_t step = 0;          // from one line to the next; below 1: the text height
    int32_t columns = 1;       // below 1: one
    int32_t columnSpacing = 0; // device units
};
RuledLines ruledLines(const RuledLayout& layout);

// A horizontal or vertical line wider than one device unit is a solid bar
// that reaches half its width beyond each end; none for other objects.
std::optional<DeviceRect> lineBar(const PrintTemplateObject& object);
