#pragma once
// Print-template objects on a device: their defining points in device units
// beside the twips they keep, the area they cover, the vertices of regular
// polygons, the designer's selection handles and hit testing. Everything is
// worked out from the points kept in the objects, so that a paint or a mouse
// move does no more than read them.

#include "printing/device_point.h"
#include "printing/print_template.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The designer's marks on an object (PrintTemplateObject::flags).
enum PrintObjectFlags : uint32_t {
    kObjectSelected = 1,
    kObjectHasRuler = 2,
};

// A rectangle in device units, right and bottom outside it.
struct DeviceRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool contains(DevicePoint point) const {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    bool intersects(const DeviceRect& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const DeviceRect&) const = default;
};

DeviceRect unionOf(const DeviceRect& a, const DeviceRect& b);

// Types whose defining points are a rectangle (every type but the lines).
bool isBoxType(int16_t type);
bool isLineType(int16_t type);
inline bool isSelected(const PrintTemplateObject& object) {
    return (object.flags & kObjectSelected) != 0;
}

// Device defining points and pen width from the twips, at the template's
// resolution; a box comes out with its corners in order.
void updateObjectDeviceCoords(const PrintTemplate& printTemplate, PrintTemplateObject& object);

// Twips from the device defining points. The file keeps 16 bits, so points
// are held within that range rather than wrapped on saving.
void updateObjectTwips(const PrintTemplate& printTemplate, PrintTemplateObject& object);

// The hit and repaint area: the defining rectangle (lines: their end points
// one larger to the right and bottom) enlarged by max(pen, 5) / 2 all round.
void updateObjectBounds(PrintTemplateObject& object);
DeviceRect boundsOf(const PrintTemplateObject& object);

// Both of the above after a change of device points, and the twips.
void setObjectGeometry(const PrintTemplate& printTemplate, PrintTemplateObject& object,
                       DevicePoint first, DevicePoint second, bool square);

// The defining points the type takes from two points of a drag: boxes the
// rectangle between them (square: both sides the smaller one, from its top
// left), a line the two points, horizontal and vertical lines the first
// point and the second's x or y.
DevicePoints geometryFromPoints(int16_t type, DevicePoint first, DevicePoint second, bool square);

// A regular polygon of the sides in the rectangle, turned by the angle in
// degrees; with angle 0 an odd polygon or a square has a corner at the top,
// an even polygon of more than five sides a flat top.
std::vector<DevicePoint> makePolygonPoints(int sides, int angle, const DeviceRect& rect);

// Selection handles: 5 by 5 squares centred on a handle point.
constexpr int32_t kHandleHalf = 2;
bool hitTestHandle(int32_t handleX, int32_t handleY, int32_t x, int32_t y);
DeviceRect handleRect(DevicePoint handle);
// The handles as drawn: box corners with right and bottom one in.
std::vector<DevicePoint> drawnHandlePoints(const PrintTemplateObject& object);

// Whether the object's shape takes in the point (device units, page
// coordinates): unfilled rectangles only on their frame, ellipses and
// polygons inside their outline, lines within half their pen.
bool objectContainsPoint(const PrintTemplateObject& object, DevicePoint point);

struct HitResult {
    PrintTemplateObject* object = nullptr;
    std::size_t index = 0;
    bool onHandle = false;
    DevicePoint grabbed;  // the handle point
    DevicePoint opposite; // the other end of a line, the far corner of a box
};

// The handles of selected objects first, then the objects themselves, each
// from the front of the drawing order to the back.
HitResult hitTestObjects(const PrintTemplatePage& page, DevicePoint point);

// Where the objects of a page lie, so that a hit test looks only at those
// near the point: the page's extent cut into a grid of cells, each listing
// the objects whose bounds meet it in drawing order; objects over many
// cells are listed apart. Built from the page as it is; rebuilt after any
// change to its objects, their bounds or the selection.
class HitIndex {
  public:
    void build(const PrintTemplatePage& page);
    // As hitTestObjects, for the page the index was built from.
    HitResult hitTest(const PrintTemplatePage& page, DevicePoint point) const;
    // The area the selected objects cover.
    const DeviceRect& selectionArea() const { return selectionArea_; }

  private:
    static constexpr int32_t kCellsAcross = 64;
    static constexpr int32_t kMaxCellsPerObject = 16;

    int32_t column(int32_t x) const;
    int32_t row(int32_t y) const;

    DeviceRect extent_;
    int32_t cellWidth_ = 1;
    int32_t cellHeight_ = 1;
    std::vector<std::vector<uint32_t>> cells_;
    std::vector<uint32_t> large_;
    DeviceRect selectionArea_;
};
