/*
 * Computes the lines and bars of template objects as plain coordinates, without drawing anything.
 * Cell lines and bars start from the object's two device points put in order by definingRect,
 * while ruled lines depend only on the layout passed in. Products and running positions are kept
 * in 64 bits and narrowed when stored.
 */
#include "printing/object_lines.h"

#include <algorithm>

namespace {

// The two points may have been drawn in either direction, so the smaller coordinates become left
// and top.
DeviceRect definingRect(const PrintTemplateObject& object) {
    const DevicePoints& d = object.device;
    return {std::min(d.x1, d.x2), std::min(d.y1, d.y2), std::max(d.x1, d.x2), std::max(d.y1, d.y2)};
}

} // namespace

bool takesCells(int16_t type) {
    switch (type) {
    case kObjectRectangle:
    case kObjectRoundRectangle:
    case kObjectText:
    case kObjectTextBox:
    case kObjectFlowText:
        return true;
    default:
        return false;
    }
}

bool dividedIntoCells(const PrintTemplateObject& object) {
    return takesCells(object.type) &&
           (cellsAcross(object.attributes) > 1 || cellsDown(object.attributes) > 1);
}

std::vector<DeviceSegment> cellLines(const PrintTemplateObject& object) {
    std::vector<DeviceSegment> lines;
    if (!dividedIntoCells(object))
        return lines;
    const DeviceRect box = definingRect(object);
    const int32_t halfPen = object.attributes.penWidth / 2;
    const int64_t width = int64_t{box.right} - box.left;
    const int64_t height = int64_t{box.bottom} - box.top;
    const int across = cellsAcross(object.attributes);
    const int down = cellsDown(object.attributes);
    for (int i = 1; i < across; ++i) {
        // Multiplying before dividing keeps rounding from adding up: a box from 0 to 100 with
        // three cells gets lines at 33 and 66.
        const auto x = static_cast<int32_t>(box.left + i * width / across);
        lines.push_back({{x, box.top}, {x, box.bottom - halfPen}});
    }
    for (int i = 1; i < down; ++i) {
        const auto y = static_cast<int32_t>(box.top + i * height / down);
        lines.push_back({{box.left, y}, {box.right - halfPen, y}});
    }
    return lines;
}

RuledLines ruledLines(const RuledLayout& layout) {
    RuledLines ruled;
    const DeviceRect& text = layout.text;
    const int64_t textWidth = int64_t{text.right} - text.left;
    if (layout.textHeight < 1 || textWidth < 1)
        return ruled;
    const int64_t columns = std::max(layout.columns, 1);
    const int64_t gap = layout.columnSpacing;
    // A text 1001 wide with three columns and a gap of 20 gives (1001 - 40) / 3 = 320.
    const int64_t width = (textWidth - (columns - 1) * gap) / columns;
    // Columns too narrow to show a line would only cost time.
    if (width < 1)
        return ruled;
    ruled.columnWidth = static_cast<int32_t>(width);
    for (int64_t column = 0, left = text.left; column < columns; ++column, left += width + gap)
        ruled.columnLefts.push_back(
            static_cast<int32_t>(column + 1 == columns ? text.right - width : left));
    // A line height that rounds to nothing at a coarse resolution would
    // never move on.
    const int64_t step = layout.step >= 1 ? layout.step : layout.textHeight;
    // A line that would be cut off at the bottom gets no rule. With a height of 12, a step of 15
    // and text from 0 to 50, the rows are 12, 27 and 42.
    for (int64_t y = text.top; y + layout.textHeight <= text.bottom; y += step)
        ruled.rows.push_back(static_cast<int32_t>(y + layout.textHeight));
    return ruled;
}

std::optional<DeviceRect> lineBar(const PrintTemplateObject& object) {
    const int32_t pen = object.attributes.penWidth;
    if (pen <= 1 || (object.type != kObjectHorizontalLine && object.type != kObjectVerticalLine))
        return std::nullopt;
    const DeviceRect ends = definingRect(object);
    const int32_t half = pen / 2;
    // The far side is measured from the near one, so odd widths stay exact: a pen of 5 on a line
    // at y 100 from x 10 to 50 gives left 8, top 98, right 52 and bottom 103.
    if (object.type == kObjectHorizontalLine)
        return DeviceRect{ends.left - half, ends.top - half, ends.right + half,
                          ends.top - half + pen};
    return DeviceRect{ends.left - half, ends.top - half, ends.left - half + pen,
                      ends.bottom + half};
}
