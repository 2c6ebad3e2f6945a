/*
 * Converts a template object between its stored twips and device pixels, and decides which object
 * a point hits. Twips become device points and a pen width, bounds are derived from those two, and
 * hit testing turns a point away by its bounds before trying handles or the exact shape. An edit
 * by mouse runs the other way, from device points back to twips and then to bounds. Device points
 * must therefore be current before bounds, and bounds before any hit test. The grid index finds
 * what the plain scan finds, but holds positions in the page's object list, so it must be rebuilt
 * once objects or the selection change.
 */
#include "printing/template_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

constexpr double kTwoPi = 6.2831852;
constexpr double kPi = 3.1415926;
constexpr double kHalfPi = 1.5707963;

// Puts the two device points in order, since a line keeps its ends as drawn and may run right to
// left or upwards.
DeviceRect definingRect(const PrintTemplateObject& object) {
    const DevicePoints& d = object.device;
    return {std::min(d.x1, d.x2), std::min(d.y1, d.y2), std::max(d.x1, d.x2), std::max(d.y1, d.y2)};
}

// Stored coordinates have to fit 16 bits, so a value beyond that is pinned instead of wrapping:
// 40000 becomes 32767.
int32_t clampToFile(int32_t twips) {
    return std::clamp<int32_t>(twips, std::numeric_limits<int16_t>::min(),
                               std::numeric_limits<int16_t>::max());
}

// Even-odd rule, as the alternate fill of a polygon region.
bool polygonContains(const std::vector<DevicePoint>& corners, double x, double y) {
    bool inside = false;
    const std::size_t count = corners.size();
    // Each corner is paired with the one before it, the first with the last, which closes the
    // outline. With no corners the starting j wraps round, but the loop body never runs.
    for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
        const DevicePoint& a = corners[i];
        const DevicePoint& b = corners[j];
        // Counting an end as above only when strictly greater makes a corner shared by two edges
        // count once. It also skips level edges, so the division below never has a zero divisor.
        if ((a.y > y) != (b.y > y)) {
            const double crossX = a.x + (y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            if (x < crossX)
                inside = !inside;
        }
    }
    return count >= 3 && inside;
}

bool ellipseContains(const DeviceRect& rect, DevicePoint point) {
    const double rx = (rect.right - rect.left) / 2.0;
    const double ry = (rect.bottom - rect.top) / 2.0;
    // An inner ellipse shrinks to nothing when the pen is as thick as the shape. Answering false
    // then makes the whole outer ellipse count as outline, and avoids dividing by zero.
    if (rx <= 0 || ry <= 0)
        return false;
    // Pixel centres, as a region takes in a pixel.
    const double dx = (point.x + 0.5 - (rect.left + rx)) / rx;
    const double dy = (point.y + 0.5 - (rect.top + ry)) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// The outer and inner edges of the band that the pen covers around an object's outline.
struct ShapeRects {
    DeviceRect outer;
    DeviceRect inner;
};

// For a box from 10 to 20 with a pen of 4, h is 2, so outer runs from 8 to 23 and inner from 13 to
// 17. A thick pen on a small box can leave inner with its sides crossed.
ShapeRects shapeRects(const PrintTemplateObject& object) {
    const DeviceRect r = definingRect(object);
    const int32_t h = object.attributes.penWidth / 2;
    return {{r.left - h, r.top - h, r.right + h + 1, r.bottom + h + 1},
            {r.left + h + 1, r.top + h + 1, r.right - h - 1, r.bottom - h - 1}};
}

bool filled(const PrintTemplateObject& object) {
    return (object.attributes.flags & kAttributeFilled) != 0;
}

// An unfilled box is hit on its outline only, so a click in the middle reaches whatever lies
// behind it.
bool framedBoxContains(const PrintTemplateObject& object, DevicePoint point) {
    const ShapeRects rects = shapeRects(object);
    return rects.outer.contains(point) && !rects.inner.contains(point);
}

bool ellipseShapeContains(const PrintTemplateObject& object, DevicePoint point) {
    ShapeRects rects = shapeRects(object);
    rects.outer.left -= 1;
    rects.outer.top -= 1;
    const bool inOuter = ellipseContains(rects.outer, point);
    // The inner ellipse lies within the outer one, so the two answers differ just in the ring
    // between them.
    return filled(object) ? inOuter : inOuter != ellipseContains(rects.inner, point);
}

bool polygonShapeContains(const PrintTemplateObject& object, DevicePoint point) {
    ShapeRects rects = shapeRects(object);
    rects.outer.left -= 1;
    rects.outer.top -= 1;
    const double x = point.x + 0.5;
    const double y = point.y + 0.5;
    const bool inOuter =
        polygonContains(makePolygonPoints(object.sides, object.rotation, rects.outer), x, y);
    if (filled(object))
        return inOuter;
    // Both outlines use the same sides and angle, so their corners correspond. If inner has no
    // area, makePolygonPoints puts all its corners on one spot, which contains nothing, and the
    // whole outer polygon is hit.
    return inOuter !=
           polygonContains(makePolygonPoints(object.sides, object.rotation, rects.inner), x, y);
}

// A slanted line: the band of half its pen on either side.
bool slantedLineContains(const PrintTemplateObject& object, DevicePoint point) {
    const DevicePoints& d = object.device;
    const double half = object.attributes.penWidth / 2;
    // The direction of the line turned by a quarter circle, so c and s step straight across the
    // pen.
    const double theta = std::atan2(d.y1 - d.y2, d.x1 - d.x2) + kHalfPi;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // Pushes each corner one more pixel away from the line, so that even a pen with a half width
    // of 0 leaves a band with some area. A line from (0,0) to (10,10) with a pen of 1 gives the
    // corners (1,-1), (11,9), (9,11) and (-1,1).
    const double sx = c < 0 ? -1 : 1;
    const double sy = s < 0 ? -1 : 1;
    auto corner = [](double x, double y) {
        return DevicePoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    };
    const std::vector<DevicePoint> band = {corner(d.x1 + half * c + sx, d.y1 + half * s + sy),
                                           corner(d.x2 + half * c + sx, d.y2 + half * s + sy),
                                           corner(d.x2 - half * c - sx, d.y2 - half * s - sy),
                                           corner(d.x1 - half * c - sx, d.y1 - half * s - sy)};
    return polygonContains(band, point.x + 0.5, point.y + 0.5);
}

// Serves both directions: a horizontal line passes x as along and y as across, a vertical one the
// reverse. With half 2, a line at y 50 from x 10 to 90 is hit from x 8 to 92 and y 48 to 52.
bool straightLineContains(int32_t along, int32_t across, int32_t from, int32_t to, int32_t at,
                          int32_t half) {
    return std::abs(across - at) <= half && along >= std::min(from, to) - half &&
           along <= std::max(from, to) + half;
}

// Hit-tested handle points with the point opposite each.
std::vector<std::pair<DevicePoint, DevicePoint>> hitHandles(const PrintTemplateObject& object) {
    // The opposite point travels with the handle into the hit result, so the caller gets the fixed
    // end of a resize without working out which corner was taken.
    const DevicePoints& d = object.device;
    if (isLineType(object.type))
        return {{{d.x1, d.y1}, {d.x2, d.y2}}, {{d.x2, d.y2}, {d.x1, d.y1}}};
    return {{{d.x1, d.y1}, {d.x2, d.y2}},
            {{d.x2, d.y1}, {d.x1, d.y2}},
            {{d.x2, d.y2}, {d.x1, d.y1}},
            {{d.x1, d.y2}, {d.x2, d.y1}}};
}

} // namespace

// An empty rectangle adds nothing, so a union can be built up from an empty start without drawing
// in the origin.
DeviceRect unionOf(const DeviceRect& a, const DeviceRect& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool isLineType(int16_t type) {
    return type == kObjectLine || type == kObjectHorizontalLine || type == kObjectVerticalLine;
}

// Any type that is not a line counts as a box, including unknown ones, so their corners are put in
// order and they have four handles.
bool isBoxType(int16_t type) {
    return !isLineType(type);
}

// Bounds are left as they were, so updateObjectBounds has to follow before the object is
// hit-tested.
void updateObjectDeviceCoords(const PrintTemplate& printTemplate, PrintTemplateObject& object) {
    const int32_t ppiX = printTemplate.pixelsPerInchX;
    const int32_t ppiY = printTemplate.pixelsPerInchY;
    DevicePoints& d = object.device;
    d = {twipsToDevice(object.x1, ppiX), twipsToDevice(object.y1, ppiY),
         twipsToDevice(object.x2, ppiX), twipsToDevice(object.y2, ppiY)};
    // Boxes are stored with the top left corner first. Lines are not reordered, as swapping x and
    // y separately would turn a rising line into a falling one.
    if (isBoxType(object.type)) {
        if (d.x1 > d.x2)
            std::swap(d.x1, d.x2);
        if (d.y1 > d.y2)
            std::swap(d.y1, d.y2);
    }
    // The pen has one width for both directions, taken from the horizontal resolution: 30 twips at
    // 96 pixels per inch make 2 pixels.
    object.attributes.penWidth =
        static_cast<int16_t>(twipsToDevice(object.attributes.penWidthTwips, ppiX));
}

// Only the twips are clamped. The device points keep their values, so beyond the 16-bit range the
// two agree again only after updateObjectDeviceCoords.
void updateObjectTwips(const PrintTemplate& printTemplate, PrintTemplateObject& object) {
    const DevicePoints& d = object.device;
    object.x1 = clampToFile(deviceToTwips(d.x1, printTemplate.pixelsPerInchX));
    object.y1 = clampToFile(deviceToTwips(d.y1, printTemplate.pixelsPerInchY));
    object.x2 = clampToFile(deviceToTwips(d.x2, printTemplate.pixelsPerInchX));
    object.y2 = clampToFile(deviceToTwips(d.y2, printTemplate.pixelsPerInchY));
}

// Reads the device points and the device pen width, so both must be set first.
void updateObjectBounds(PrintTemplateObject& object) {
    DeviceRect rect = definingRect(object);
    // A level or upright line has no height or width of its own; the extra pixel takes in its last
    // pixel and keeps the rectangle from being empty.
    if (isLineType(object.type)) {
        rect.right += 1;
        rect.bottom += 1;
    }
    // A thin pen still gets a margin of 2 pixels. A level line at y 50 from x 10 to 90 with a pen
    // of 1 has the bounds (8,48) to (93,53).
    const int32_t grow = std::max<int32_t>(object.attributes.penWidth, 5) / 2;
    object.bounds = {rect.left - grow, rect.top - grow, rect.right + grow, rect.bottom + grow};
}

DeviceRect boundsOf(const PrintTemplateObject& object) {
    const DevicePoints& b = object.bounds;
    return {b.x1, b.y1, b.x2, b.y2};
}

// Horizontal and vertical lines keep the first point's y or x, so dragging the second point cannot
// tilt them. The square option affects boxes only.
DevicePoints geometryFromPoints(int16_t type, DevicePoint first, DevicePoint second, bool square) {
    switch (type) {
    case kObjectLine:
        return {first.x, first.y, second.x, second.y};
    case kObjectHorizontalLine:
        return {first.x, first.y, second.x, first.y};
    case kObjectVerticalLine:
        return {first.x, first.y, first.x, second.y};
    default:
        break;
    }
    DevicePoints box{std::min(first.x, second.x), std::min(first.y, second.y),
                     std::max(first.x, second.x), std::max(first.y, second.y)};
    // The shorter side wins and the top left corner stays, whichever corner came first. Points
    // (100,100) and (40,70) give a box from (40,70) to (100,100), which becomes (40,70) to
    // (70,100).
    if (square) {
        const int32_t side = std::min(box.x2 - box.x1, box.y2 - box.y1);
        box.x2 = box.x1 + side;
        box.y2 = box.y1 + side;
    }
    return box;
}

// The type and the device pen width must already be set, as the first shapes the points and the
// second widens the bounds. The twips and bounds are both derived from the new device points, so
// those come first.
void setObjectGeometry(const PrintTemplate& printTemplate, PrintTemplateObject& object,
                       DevicePoint first, DevicePoint second, bool square) {
    object.device = geometryFromPoints(object.type, first, second, square);
    updateObjectTwips(printTemplate, object);
    updateObjectBounds(object);
}

std::vector<DevicePoint> makePolygonPoints(int sides, int angle, const DeviceRect& rect) {
    sides = std::clamp(sides, 3, 360);
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    const int32_t cx = rect.left + w / 2;
    const int32_t cy = rect.top + h / 2;
    // A rectangle without area still yields the full number of corners, all at its centre, and the
    // divisions below are never reached with a zero side.
    if (w <= 0 || h <= 0)
        return std::vector<DevicePoint>(static_cast<std::size_t>(sides), DevicePoint{cx, cy});
    double scaleX = 1;
    double scaleY = 1;
    int32_t radius = 0;
    // The circle is sized to the shorter side and stretched along the longer one: 200 by 100 gives
    // a radius of 50 and a scaleX of 2, reaching 100 pixels to either side.
    if (w >= h) {
        scaleX = static_cast<double>(w) / h;
        radius = h / 2;
    } else {
        scaleY = static_cast<double>(h) / w;
        radius = w / 2;
    }
    const double step = kTwoPi / sides;
    // Corner 0 is at minus 90 degrees when the angle is 0, which is the top because y grows
    // downwards. A positive angle turns the shape anticlockwise on the screen.
    double start = angle * kPi / 180 + kHalfPi;
    // Half a step more gives even shapes from six sides up a flat top: a hexagon's corners fall at
    // -60, 0, 60 degrees and so on. A four-sided one keeps a corner at the top.
    if (sides > 5 && sides % 2 == 0)
        start -= step / 2;
    std::vector<DevicePoint> corners;
    corners.reserve(static_cast<std::size_t>(sides));
    for (int i = 0; i < sides; ++i) {
        const double phi = i * step - start;
        corners.push_back({static_cast<int32_t>(std::cos(phi) * radius * scaleX + cx + 0.5),
                           static_cast<int32_t>(std::sin(phi) * radius * scaleY + cy + 0.5)});
    }
    return corners;
}

bool hitTestHandle(int32_t handleX, int32_t handleY, int32_t x, int32_t y) {
    return std::abs(x - handleX) <= kHandleHalf && std::abs(y - handleY) <= kHandleHalf;
}

// The extra 1 on the right and bottom makes this cover the same pixels that hitTestHandle accepts,
// centred on the handle.
DeviceRect handleRect(DevicePoint handle) {
    return {handle.x - kHandleHalf, handle.y - kHandleHalf, handle.x + kHandleHalf + 1,
            handle.y + kHandleHalf + 1};
}

// Boxes draw their right and bottom handles one pixel further in than the points hitHandles tests,
// so a change to one set of points needs a look at the other.
std::vector<DevicePoint> drawnHandlePoints(const PrintTemplateObject& object) {
    const DevicePoints& d = object.device;
    if (isLineType(object.type))
        return {{d.x1, d.y1}, {d.x2, d.y2}};
    return {{d.x1, d.y1}, {d.x2 - 1, d.y1}, {d.x2 - 1, d.y2 - 1}, {d.x1, d.y2 - 1}};
}

bool objectContainsPoint(const PrintTemplateObject& object, DevicePoint point) {
    const DevicePoints& d = object.device;
    const int32_t half = object.attributes.penWidth / 2;
    switch (object.type) {
    case kObjectRectangle:
    case kObjectRoundRectangle:
        if (!filled(object))
            return framedBoxContains(object, point);
        [[fallthrough]];
    case kObjectText:
    case kObjectTextBox:
    case kObjectMetafile:
    case kObjectBitmap:
    case kObjectPictureReference: {
        const DeviceRect r = definingRect(object);
        return DeviceRect{r.left, r.top, r.right + 1, r.bottom + 1}.contains(point);
    }
    case kObjectEllipse:
        return ellipseShapeContains(object, point);
    case kObjectPolygon:
        return polygonShapeContains(object, point);
    case kObjectHorizontalLine:
        return straightLineContains(point.x, point.y, d.x1, d.x2, d.y1, half);
    case kObjectVerticalLine:
        return straightLineContains(point.y, point.x, d.y1, d.y2, d.x1, half);
    case kObjectLine:
        // A free line that happens to be level or upright takes the simpler test. Two equal points
        // also end here, so the slanted test always has a direction to work with.
        if (d.y1 == d.y2)
            return straightLineContains(point.x, point.y, d.x1, d.x2, d.y1, half);
        if (d.x1 == d.x2)
            return straightLineContains(point.y, point.x, d.y1, d.y2, d.x1, half);
        return slantedLineContains(object, point);
    default:
        return false;
    }
}

// Later objects lie in front, so both passes run backwards. Handles are tried over the whole page
// first, which lets a selected object be resized even where another one covers it.
HitResult hitTestObjects(const PrintTemplatePage& page, DevicePoint point) {
    const auto& objects = page.objects();
    for (std::size_t i = objects.size(); i-- > 0;) {
        PrintTemplateObject& object = *objects[i];
        // A handle counts only where the point is also within the object's bounds.
        if (!isSelected(object) || !boundsOf(object).contains(point))
            continue;
        for (const auto& [handle, opposite] : hitHandles(object)) {
            if (hitTestHandle(handle.x, handle.y, point.x, point.y))
                return {&object, i, true, handle, opposite};
        }
    }
    for (std::size_t i = objects.size(); i-- > 0;) {
        PrintTemplateObject& object = *objects[i];
        if (boundsOf(object).contains(point) && objectContainsPoint(object, point))
            return {&object, i, false, {}, {}};
    }
    return {};
}

// Clamping keeps a coordinate at or past the edge of the extent in an outer cell, so the result is
// a valid position in the grid.
int32_t HitIndex::column(int32_t x) const {
    return std::clamp((x - extent_.left) / cellWidth_, 0, kCellsAcross - 1);
}

int32_t HitIndex::row(int32_t y) const {
    return std::clamp((y - extent_.top) / cellHeight_, 0, kCellsAcross - 1);
}

void HitIndex::build(const PrintTemplatePage& page) {
    extent_ = {};
    cells_.assign(static_cast<std::size_t>(kCellsAcross * kCellsAcross), {});
    large_.clear();
    selectionArea_ = {};
    for (const auto& object : page.objects())
        extent_ = unionOf(extent_, boundsOf(*object));
    // Rounded up so that the cells together span the whole extent, and at least 1 so that an empty
    // page causes no division by zero in column and row.
    cellWidth_ =
        std::max<int32_t>(1, (extent_.right - extent_.left + kCellsAcross - 1) / kCellsAcross);
    cellHeight_ =
        std::max<int32_t>(1, (extent_.bottom - extent_.top + kCellsAcross - 1) / kCellsAcross);
    for (std::size_t i = 0; i < page.objects().size(); ++i) {
        const PrintTemplateObject& object = *page.objects()[i];
        const auto index = static_cast<uint32_t>(i);
        const DeviceRect b = boundsOf(object);
        if (isSelected(object))
            selectionArea_ = unionOf(selectionArea_, b);
        if (b.empty())
            continue;
        // The right and bottom edges lie just past the object, so 1 is taken off to keep it out of
        // a neighbouring cell it only touches.
        const int32_t left = column(b.left), right = column(b.right - 1);
        const int32_t top = row(b.top), bottom = row(b.bottom - 1);
        // An object spread over many cells is listed once here instead of in each of them. It goes
        // into one kind of list or the other, never both, so hitTest does not visit it twice.
        if ((right - left + 1) * (bottom - top + 1) > kMaxCellsPerObject) {
            large_.push_back(index);
            continue;
        }
        for (int32_t y = top; y <= bottom; ++y) {
            for (int32_t x = left; x <= right; ++x)
                cells_[static_cast<std::size_t>(y * kCellsAcross + x)].push_back(index);
        }
    }
}

// The page must be the one last given to build, with its objects unchanged, because the stored
// positions are used without a check.
HitResult HitIndex::hitTest(const PrintTemplatePage& page, DevicePoint point) const {
    if (!extent_.contains(point))
        return {};
    const auto& objects = page.objects();
    const std::vector<uint32_t>& cell =
        cells_[static_cast<std::size_t>(row(point.y) * kCellsAcross + column(point.x))];
    // Every object whose bounds take in the point is in the cell's list or
    // among the large ones; both lists are in drawing order, taken together
    // from the front. Handles of selected objects first, then shapes.
    auto frontToBack = [&](auto&& visit) -> HitResult {
        std::size_t inCell = cell.size();
        std::size_t inLarge = large_.size();
        while (inCell > 0 || inLarge > 0) {
            uint32_t index = 0;
            // The higher position is further forward and goes first: with 2 and 7 in the cell and
            // 5 among the large ones, the visits run 7, 5, 2.
            if (inLarge == 0 || (inCell > 0 && cell[inCell - 1] > large_[inLarge - 1]))
                index = cell[--inCell];
            else
                index = large_[--inLarge];
            PrintTemplateObject& object = *objects[index];
            // Sharing a cell means only being near the point, so the bounds still have to be
            // checked.
            if (!boundsOf(object).contains(point))
                continue;
            HitResult hit = visit(object, index);
            if (hit.object)
                return hit;
        }
        return {};
    };
    HitResult hit = frontToBack([&](PrintTemplateObject& object, uint32_t index) -> HitResult {
        if (isSelected(object)) {
            for (const auto& [handle, opposite] : hitHandles(object)) {
                if (hitTestHandle(handle.x, handle.y, point.x, point.y))
                    return {&object, index, true, handle, opposite};
            }
        }
        return {};
    });
    if (hit.object)
        return hit;
    // Shapes get a pass of their own, after every handle has been ruled out, which keeps the
    // precedence of hitTestObjects.
    return frontToBack([&](PrintTemplateObject& object, uint32_t index) -> HitResult {
        if (objectContainsPoint(object, point))
            return {&object, index, false, {}, {}};
        return {};
    });
}
