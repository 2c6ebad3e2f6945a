/*
 * Checks how objects are turned into device points, bounds and polygon corners, and how a point on
 * the page is matched to an object. Objects are built by a helper that fills in the derived device
 * points and bounds before they join the page, because hit testing works on a finished page.
 * Expected values are worked out by hand for the small cases. The last test instead compares the
 * hit index with the plain scan over many generated shapes, so the scan's own tests are what give
 * that comparison its worth.
 */
#include "printing/template_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// 1440 pixels per inch: a device pixel is a twip, so the cases read in one
// unit.
PrintTemplate deviceTemplate() {
    // The page is added by hand because place() puts its objects on page 0 and needs it to exist.
    PrintTemplate made;
    made.pixelsPerInchX = 1440;
    made.pixelsPerInchY = 1440;
    made.pages.push_back(PrintTemplatePage());
    return made;
}

// Builds an object, derives its device points and then its bounds, and adds it in front of the
// earlier ones. The returned reference stays good while the page keeps the object, as the list
// holds pointers.
PrintTemplateObject& place(PrintTemplate& made, int16_t type, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2, int16_t pen, uint32_t flags) {
    auto object = std::make_unique<PrintTemplateObject>();
    object->type = type;
    object->x1 = x1;
    object->y1 = y1;
    object->x2 = x2;
    object->y2 = y2;
    object->attributes.flags = flags;
    object->attributes.penWidthTwips = pen;
    // Set for all types, though it is the polygons that the tests rely on being hexagons.
    object->sides = 6;
    updateObjectDeviceCoords(made, *object);
    updateObjectBounds(*object);
    made.pages[0].editObjects().push_back(std::move(object));
    return *made.pages[0].objects().back();
}

TEST(PolygonPoints, EvenPolygonsHaveAFlatTopAndOthersACornerThere) {
    const DeviceRect square{0, 0, 100, 100};
    // Device y grows downwards, so the top is the smallest y. The list must not be empty, since
    // the result of min_element is read at once.
    auto top = [](const std::vector<DevicePoint>& corners) {
        return std::min_element(corners.begin(), corners.end(),
                                [](DevicePoint a, DevicePoint b) { return a.y < b.y; })
            ->y;
    };
    auto atTop = [&](const std::vector<DevicePoint>& corners) {
        // Counts corners exactly level with the top. Two mean a flat edge there and one means a
        // point.
        return std::count_if(corners.begin(), corners.end(),
                             [&](DevicePoint p) { return p.y == top(corners); });
    };
    const auto hexagon = makePolygonPoints(6, 0, square);
    EXPECT_EQ(2, atTop(hexagon)) << "a hexagon has a flat top";
    const auto diamond = makePolygonPoints(4, 0, square);
    EXPECT_EQ(1, atTop(diamond));
    EXPECT_EQ((DevicePoint{50, 0}), diamond[0]) << "a square stands on a corner";
    const auto heptagon = makePolygonPoints(7, 0, square);
    EXPECT_EQ(1, atTop(heptagon));
    EXPECT_EQ(50, heptagon[0].x);
    // A wide rectangle stretches the polygon: radius 50, twice as wide.
    const auto wide = makePolygonPoints(4, 0, {0, 0, 200, 100});
    EXPECT_EQ((DevicePoint{100, 0}), wide[0]);
    EXPECT_EQ(200, std::max_element(wide.begin(), wide.end(), [](DevicePoint a, DevicePoint b) {
                       return a.x < b.x;
                   })->x);
    // No width: every corner at the centre rather than a division by zero.
    for (DevicePoint corner : makePolygonPoints(5, 0, {10, 10, 10, 50}))
        EXPECT_EQ((DevicePoint{10, 30}), corner);
}

TEST(ObjectGeometry, BoundsAndPointsFollowTheType) {
    PrintTemplate made = deviceTemplate();
    const auto& line = place(made, kObjectHorizontalLine, 300, 100, 100, 100, 8, 0);
    // Half of pen 8 is 4: the left side is 100 - 4 = 96 and the right side 300 + 4 + 1 = 305, as
    // the right and bottom edges lie one past the last pixel.
    EXPECT_EQ((DeviceRect{96, 96, 305, 105}), boundsOf(line)) << "pen 8 adds 4 around";
    const auto& box = place(made, kObjectRectangle, 200, 200, 100, 100, 2, 0);
    EXPECT_EQ((DevicePoints{100, 100, 200, 200}), box.device) << "corners put in order";
    // Half of pen 2 would be 1, but the margin does not go below 2, which gives 98 and 202.
    EXPECT_EQ((DeviceRect{98, 98, 202, 202}), boundsOf(box)) << "at least 5 / 2 around";

    // The last argument asks for equal sides. The drag spans 30 by 40, so the shorter 30 is used
    // for both, measured from the top left corner (10, 10). A slanted line ignores the request,
    // and a horizontal or vertical line takes its fixed coordinate from the first point.
    EXPECT_EQ((DevicePoints{10, 10, 40, 40}),
              geometryFromPoints(kObjectRectangle, {10, 50}, {40, 10}, true));
    EXPECT_EQ((DevicePoints{40, 50, 10, 10}),
              geometryFromPoints(kObjectLine, {40, 50}, {10, 10}, true));
    EXPECT_EQ((DevicePoints{40, 50, 10, 50}),
              geometryFromPoints(kObjectHorizontalLine, {40, 50}, {10, 10}, false));
    EXPECT_EQ((DevicePoints{40, 50, 40, 10}),
              geometryFromPoints(kObjectVerticalLine, {40, 50}, {10, 10}, false));

    // The file keeps 16-bit twips: a point dragged far off is held there.
    PrintTemplateObject far = box;
    setObjectGeometry(made, far, {40000, 0}, {40010, 10}, false);
    EXPECT_EQ(32767, far.x1);
}

// None of the objects is selected, so no handle can take a hit and the shapes alone decide. With
// pen 10 the frame reaches 5 to either side, so x = 104 still hits. On the slanted line (602, 198)
// is about 2.8 away, within the half pen of 3. The ellipse's corner (302, 302) is about 68 from
// the centre, beyond the radius of 50.
TEST(HitTesting, ShapesAreHitWhereTheyDraw) {
    PrintTemplate made = deviceTemplate();
    place(made, kObjectRectangle, 100, 100, 200, 200, 10, 0);                // 0 frame only
    place(made, kObjectRectangle, 300, 100, 400, 200, 10, kAttributeFilled); // 1
    place(made, kObjectHorizontalLine, 100, 300, 200, 300, 8, 0);            // 2
    place(made, kObjectEllipse, 300, 300, 400, 400, 2, kAttributeFilled);    // 3
    place(made, kObjectLine, 500, 100, 700, 300, 6, 0);                      // 4
    place(made, kObjectPolygon, 500, 400, 600, 500, 2, kAttributeFilled);    // 5
    struct Case {
        DevicePoint point;
        int expected; // object index, -1 none
    } cases[] = {
        {{150, 100}, 0}, {{104, 150}, 0},  {{150, 150}, -1}, // frame, not the middle
        {{350, 150}, 1},                                     // filled
        {{150, 296}, 2}, {{150, 304}, 2},  {{150, 306}, -1}, {{96, 300}, 2},
        {{95, 300}, -1}, {{350, 350}, 3},  {{302, 302}, -1}, // the ellipse, not its corner
        {{600, 200}, 4}, {{602, 198}, 4},  {{650, 150}, -1}, // on the slant, off it
        {{550, 450}, 5}, {{501, 401}, -1},                   // a hexagon misses its corner
    };
    const PrintTemplatePage& page = made.pages[0];
    for (const Case& c : cases) {
        const HitResult hit = hitTestObjects(page, c.point);
        const int index = hit.object ? static_cast<int>(hit.index) : -1;
        EXPECT_EQ(c.expected, index) << c.point.x << "," << c.point.y;
    }
}

TEST(HitTesting, HandlesOfSelectedObjectsComeFirstAndTheFrontMostWins) {
    PrintTemplate made = deviceTemplate();
    place(made, kObjectRectangle, 100, 100, 200, 200, 2, kAttributeFilled);
    auto& front = place(made, kObjectRectangle, 150, 150, 250, 250, 2, kAttributeFilled);
    const PrintTemplatePage& page = made.pages[0];

    // Both rectangles cover (160, 160) and the later one wins; (110, 110) lies in the first alone.
    HitResult hit = hitTestObjects(page, {160, 160});
    EXPECT_EQ(&front, hit.object);
    EXPECT_FALSE(hit.onHandle);
    EXPECT_EQ(page.objects()[0].get(), hitTestObjects(page, {110, 110}).object);

    // The page is const, but that does not reach through the list's pointers, so the object's
    // flags can still be changed.
    page.objects()[0]->flags |= kObjectSelected;
    // The point is one pixel off the corner (200, 200), which the front rectangle covers. Grabbing
    // that corner also reports the one across from it, the point that stays put in a resize.
    hit = hitTestObjects(page, {201, 199});
    EXPECT_EQ(page.objects()[0].get(), hit.object) << "the handle beats the object in front";
    EXPECT_TRUE(hit.onHandle);
    EXPECT_EQ((DevicePoint{200, 200}), hit.grabbed);
    EXPECT_EQ((DevicePoint{100, 100}), hit.opposite);
    // Three pixels away is already outside the handle.
    EXPECT_FALSE(hitTestHandle(200, 200, 203, 200));
}

// The index must answer as the plain scan does: random shapes, some large,
// some selected, probed all over the page and beyond it.
TEST(HitIndex, AnswersAsThePlainScanDoes) {
    PrintTemplate made = deviceTemplate();
    // A fixed seed repeats the same sequence of numbers on each run, so a failure can be met
    // again. The unsigned arithmetic wraps by rule, and the shift drops the low bits, which vary
    // least in such a generator.
    uint32_t seed = 12345;
    auto next = [&seed](int32_t range) {
        seed = seed * 1103515245 + 12345;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(range));
    };
    constexpr int16_t kTypes[] = {
        kObjectRectangle,    kObjectEllipse, kObjectLine, kObjectHorizontalLine,
        kObjectVerticalLine, kObjectPolygon, kObjectText};
    for (int i = 0; i < 600; ++i) {
        const int32_t x = next(3000), y = next(3000);
        // One shape in fifty is 2500 wide and reaches far across the page; the others are 20 to
        // 219 wide. The height is at least 1.
        const int32_t size = i % 50 == 0 ? 2500 : 20 + next(200);
        auto& object =
            place(made, kTypes[i % 7], x, y, x + size, y + next(size) + 1,
                  static_cast<int16_t>(next(12)), i % 3 ? static_cast<int>(kAttributeFilled) : 0);
        if (i % 17 == 0)
            object.flags |= kObjectSelected;
    }
    const PrintTemplatePage& page = made.pages[0];
    HitIndex index;
    // Built after the last object is placed and selected, so the index and the scan see the same
    // page.
    index.build(page);
    for (int probe = 0; probe < 4000; ++probe) {
        const DevicePoint point{next(3600) - 100, next(3600) - 100};
        const HitResult plain = hitTestObjects(page, point);
        const HitResult indexed = index.hitTest(page, point);
        // Comparing pointers covers misses too, since both must then be null. The points run from
        // -100 to 3499, so some lie off the page's top and left.
        ASSERT_EQ(plain.object, indexed.object) << point.x << "," << point.y;
        ASSERT_EQ(plain.onHandle, indexed.onHandle);
    }
}

} // namespace
