/*
 * Translates between an object's two corner points and a left, top, width and height, and finds
 * the size a picture asks for. placementOf drops the drawing direction and applyPlacement restores
 * it from the points still in the object. naturalPlacement keeps the corner and replaces only the
 * extent.
 */
#include "printing/object_placement.h"

#include "printing/metafile_size.h"
#include "printing/printer_metrics.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The low end of the span goes to the point that held it.
void placeSpan(int32_t& first, int32_t& second, int32_t start, int32_t extent) {
    // With first 500 and second 200, a start of 300 and an extent of 100 give first 400 and second
    // 300, so the line still runs backwards. Equal points count as forwards.
    if (first <= second) {
        first = start;
        second = start + extent;
    } else {
        second = start;
        first = start + extent;
    }
}

// A picture's pixels at the resolution, no longer than the file can keep.
int32_t twipsFor(int32_t pixels, int32_t pixelsPerInch) {
    // 300 pixels at 96 per inch become 4500 twips. The resolution must be above zero, which
    // naturalPlacement checks first.
    const int64_t twips = static_cast<int64_t>(pixels) * kTwipsPerInch / pixelsPerInch;
    return static_cast<int32_t>(std::min<int64_t>(twips, std::numeric_limits<int16_t>::max()));
}

} // namespace

ObjectPlacement placementOf(const PrintTemplateObject& object) {
    return {std::min(object.x1, object.x2), std::min(object.y1, object.y2),
            std::abs(object.x2 - object.x1), std::abs(object.y2 - object.y1)};
}

void applyPlacement(PrintTemplateObject& object, const ObjectPlacement& placement) {
    placeSpan(object.x1, object.x2, placement.left, placement.width);
    placeSpan(object.y1, object.y2, placement.top, placement.height);
}

bool hasNaturalSize(const PrintTemplateObject& object) {
    // Answered without looking at the mode or extents, so naturalPlacement may still return
    // nothing for a metafile.
    if (object.type == kObjectMetafile)
        return true;
    const PictureRecord& picture = object.extras().picture;
    return object.type == kObjectBitmap && picture.width > 0 && picture.height > 0;
}

std::optional<ObjectPlacement> naturalPlacement(const PrintTemplateObject& object,
                                                int32_t pixelsPerInchX, int32_t pixelsPerInchY) {
    if (!hasNaturalSize(object) || pixelsPerInchX <= 0 || pixelsPerInchY <= 0)
        return std::nullopt;
    ObjectPlacement placement = placementOf(object);
    const PrintObjectExtras& extras = object.extras();
    if (object.type == kObjectBitmap) {
        placement.width = twipsFor(extras.picture.width, pixelsPerInchX);
        placement.height = twipsFor(extras.picture.height, pixelsPerInchY);
        return placement;
    }
    const std::optional<TwipsSize> size = metafileNativeSize(
        extras.mappingMode, extras.xExtent, extras.yExtent, pixelsPerInchX, pixelsPerInchY);
    // A fixed-scale mode can return zero or negative extents, which are no use as a width and
    // height.
    if (!size || size->width <= 0 || size->height <= 0)
        return std::nullopt;
    placement.width = std::min<int32_t>(size->width, std::numeric_limits<int16_t>::max());
    placement.height = std::min<int32_t>(size->height, std::numeric_limits<int16_t>::max());
    return placement;
}
