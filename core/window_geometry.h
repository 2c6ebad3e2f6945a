#pragma once
// Rectangle arithmetic of window placement, kept free of the window system so
// that it is tested natively.

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PixelRect&) const = default;
};

// True when the two rectangles share at least one pixel.
bool rectsMeet(const PixelRect& a, const PixelRect& b);

// The rectangle spanned by two corners given in any order; with square set,
// its side is the smaller of width and height, kept at the top-left corner.
PixelRect normalizeRect(int x1, int y1, int x2, int y2, bool square);

// One coordinate of a window centred over a reference span, then kept on the
// screen: pulled back when it would end beyond it, and never before 0, so a
// window larger than the screen starts at 0.
int centredPosition(int referenceStart, int referenceSize, int size, int screenSize);

// The rectangle, kept at its size, moved back inside the work area where it
// sticks out; when it is larger, its left and top edges win.
PixelRect keepInsideWorkArea(const PixelRect& rect, const PixelRect& workArea);

// A window whose position and size come from a file: the size kept between
// minimumSide and the area's, the window then moved inside the area, so that
// no value, however large or negative, puts it out of sight.
PixelRect placeInsideArea(long long left, long long top, long long width, long long height,
                          const PixelRect& area, int minimumSide);

// A control of a dialog that grows by widthIncrease: it keeps its size, its
// horizontal centre keeps its share of the width (rounded to the nearest
// pixel), and it moves down by downwardOffset. A dialog without width leaves
// the centre where it is.
PixelRect moveProportionally(const PixelRect& control, int oldDialogWidth, int widthIncrease,
                             int downwardOffset);
