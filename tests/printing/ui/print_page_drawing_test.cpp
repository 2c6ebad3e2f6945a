// Template objects drawn on a bitmap and read back pixel by pixel.
#include "printing/print_template.h"
#include "printing/ui/print_page_drawing.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A metafile picture (its mapping mode set by who plays it) that maps a 100
// by 100 window and fills its left half black.
std::vector<unsigned char> leftHalfMetafile() {
    HDC recording = CreateMetaFileA(nullptr);
    // The extent is recorded with the picture, so under an anisotropic mapping the player's
    // viewport decides how large these 100 units come out.
    SetWindowExtEx(recording, 100, 100, nullptr);
    SelectObject(recording, GetStockObject(BLACK_BRUSH));
    SelectObject(recording, GetStockObject(NULL_PEN));
    // Without a pen the right and bottom edges fall one unit short of where a pen would reach, so
    // 51 by 101 fills x 0 to 49 and y 0 to 99.
    Rectangle(recording, 0, 0, 51, 101);
    HMETAFILE metafile = CloseMetaFile(recording);
    std::vector<unsigned char> bits(GetMetaFileBitsEx(metafile, 0, nullptr));
    GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data());
    DeleteMetaFile(metafile);
    return bits;
}

// A white 200 by 200 bitmap to draw on, its origin moved as a page's is.
class Canvas {
  public:
    Canvas() {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        // The bitmap is matched to the screen because a new memory context holds a one-pixel
        // monochrome bitmap, and one matched to that would have no colours.
        bitmap_ = CreateCompatibleBitmap(screen, 200, 200);
        ReleaseDC(nullptr, screen);
        previous_ = SelectObject(dc_, bitmap_);
        const RECT all{0, 0, 200, 200};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Canvas() {
        // A bitmap can't be deleted while a context holds it, so the first one goes back in before
        // the other two are freed.
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    // The coordinates are logical, so a moved viewport origin shifts them. Outside the bitmap
    // GetPixel gives CLR_INVALID, which the mask turns into white, so such a read doesn't count as
    // black.
    bool black(int x, int y) const { return (GetPixel(dc_, x, y) & 0xFFFFFF) == 0; }
    COLORREF pixel(int x, int y) const { return GetPixel(dc_, x, y) & 0xFFFFFF; }

  private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};

TEST(PrintPageDrawingTest, AMetafilePlaysStretchedOverItsRectangleWhereverThePageStarts) {
    PrintTemplate source;
    PrintTemplateObject metafile;
    metafile.type = kObjectMetafile;
    metafile.editExtras().mappingMode = MM_ANISOTROPIC;
    metafile.editExtras().metafileBits = leftHalfMetafile();
    // With the origin at (10, 10) this covers bitmap pixels 30 to 130 across and 40 to 100 down,
    // and the black half ends at 80: x 75 is black, x 85 white.
    metafile.device = {20, 30, 120, 90};
    Canvas canvas;
    // The page's corner a margin in from the bitmap's.
    SetViewportOrgEx(canvas.dc(), 10, 10, nullptr);
    drawTemplateObject(source, metafile, {}, canvas.dc(), false);
    // The context's own mapping is back for what follows.
    EXPECT_EQ(MM_TEXT, GetMapMode(canvas.dc()));
    POINT origin{};
    GetViewportOrgEx(canvas.dc(), &origin);
    EXPECT_EQ(10, origin.x);
    // Pixels are read at the bitmap's own coordinates.
    SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
    EXPECT_TRUE(canvas.black(35, 45));
    EXPECT_TRUE(canvas.black(75, 95));
    EXPECT_FALSE(canvas.black(85, 70)) << "the right half stays white";
    EXPECT_FALSE(canvas.black(25, 35)) << "nothing left of the rectangle";
    EXPECT_FALSE(canvas.black(50, 105)) << "nothing below it";
}

// A red picture twice as wide as it is high, as a packed bitmap.
PictureRecord widePicture() {
    PictureRecord picture;
    picture.type = kPictureBmp;
    picture.width = 4;
    picture.height = 2;
    picture.bitsPerPixel = 24;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 4;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 24;
    const auto* head = reinterpret_cast<const unsigned char*>(&header);
    picture.bytes.assign(head, head + sizeof header);
    // Each row of four pixels takes 12 bytes, already a multiple of four, so no padding is needed
    // between the two rows.
    for (int i = 0; i < 8; ++i)
        picture.bytes.insert(picture.bytes.end(), {0, 0, 255}); // blue, green, red
    return picture;
}

TEST(PrintPageDrawingTest, APictureReferenceDrawsItsPictureCentredOrElseItsFrame) {
    PrintTemplate source;
    PrintTemplateObject found;
    found.type = kObjectPictureReference;
    // The box is 100 by 100 and the picture 4 by 2, so it scales to 100 by 50 and leaves 25 above
    // and below: y 45 to 95.
    found.device = {20, 20, 120, 120};
    PrintTemplateObject missing = found;
    missing.device = {130, 20, 190, 60};
    PrintCopy copy;
    copy.source = &source;
    copy.pages.emplace_back().objects = {{&found, nullptr}, {&missing, nullptr}};
    // Pictures are keyed by the object's address, the same one the page's entry holds, so both
    // objects must stay in place until the page is drawn.
    copy.pictures[&found] = {.drawn = true, .picture = widePicture()};
    copy.pictures[&missing] = {};
    Canvas canvas;
    drawPrintPage(copy, 0, canvas.dc(), false);
    const COLORREF red = RGB(255, 0, 0);
    // Scaled to the box's width, its shape kept, centred from top to bottom.
    EXPECT_EQ(red, canvas.pixel(22, 70));
    EXPECT_EQ(red, canvas.pixel(118, 50));
    EXPECT_EQ(red, canvas.pixel(70, 90));
    EXPECT_FALSE(canvas.black(70, 30)) << "white above the picture";
    EXPECT_FALSE(canvas.black(70, 110)) << "white below it";
    EXPECT_FALSE(canvas.black(20, 25)) << "no frame round a picture";
    EXPECT_TRUE(canvas.black(130, 40)) << "a reference that found nothing is framed";
    EXPECT_TRUE(canvas.black(160, 20));
    EXPECT_FALSE(canvas.black(160, 40));
}

TEST(PrintPageDrawingTest, DamagedMetafileBitsDrawNothing) {
    PrintTemplate source;
    PrintTemplateObject metafile;
    metafile.type = kObjectMetafile;
    metafile.editExtras().mappingMode = MM_ANISOTROPIC;
    // Five bytes can't even hold a metafile's 18-byte header, so no metafile can be made from
    // them.
    metafile.editExtras().metafileBits = {1, 2, 3, 4, 5};
    metafile.device = {0, 0, 100, 100};
    Canvas canvas;
    drawTemplateObject(source, metafile, {}, canvas.dc(), false);
    EXPECT_FALSE(canvas.black(50, 50));
}

// The rows of a column of the canvas that are black, top to bottom.
std::vector<int> blackRows(const Canvas& canvas, int x, int top, int bottom) {
    std::vector<int> rows;
    for (int y = top; y < bottom; ++y)
        if (canvas.black(x, y))
            rows.push_back(y);
    return rows;
}

// The object is given no words, so its rules are what the tests find black. The size is in
// twentieths of a point: 240 is 12 points.
PrintTemplateObject ruledText(DevicePoints device) {
    PrintTemplateObject text;
    text.type = kObjectText;
    text.device = device;
    text.attributes.flags = kAttributeRuled;
    text.editExtras().textStyle.size = 240;
    return text;
}

TEST(PrintPageDrawingTest, RuledTextHasALineUnderEachTextLineOnlyWhereRulesShow) {
    PrintTemplate source;
    source.pixelsPerInchX = source.pixelsPerInchY = 96;
    const PrintTemplateObject text = ruledText({10, 10, 190, 110});
    Canvas ruled;
    drawTemplateObject(source, text, {}, ruled.dc(), true);
    const std::vector<int> rows = blackRows(ruled, 100, 0, 200);
    // Twelve points at 96 per inch are some 18 pixels a line: five lines.
    ASSERT_GE(rows.size(), 4u);
    // The box starts at y 10, so a first rule below 20 lies under a line of text and not along the
    // top edge.
    EXPECT_GT(rows.front(), 20);
    EXPECT_LE(rows.back(), 110);
    EXPECT_EQ(rows, blackRows(ruled, 15, 0, 200)) << "each line spans the text";
    EXPECT_TRUE(blackRows(ruled, 5, 0, 200).empty()) << "nothing left of the text";

    Canvas hidden;
    drawTemplateObject(source, text, {}, hidden.dc(), false);
    EXPECT_TRUE(blackRows(hidden, 100, 0, 200).empty()) << "rules not shown";
}

TEST(PrintPageDrawingTest, BackgroundPagesShowTheirRulesOnPaper) {
    PrintTemplate source;
    source.pixelsPerInchX = source.pixelsPerInchY = 96;
    const PrintTemplateObject background = ruledText({10, 10, 90, 110});
    const PrintTemplateObject own = ruledText({110, 10, 190, 110});
    PrintCopy copy;
    copy.source = &source;
    // The third value marks a background object. The page is drawn with rules off, yet the object
    // so marked shows them; the columns read, 50 and 150, run through the middle of each box.
    copy.pages.emplace_back().objects = {{&background, nullptr, true}, {&own, nullptr, false}};
    Canvas canvas;
    drawPrintPage(copy, 0, canvas.dc(), false);
    EXPECT_FALSE(blackRows(canvas, 50, 0, 200).empty());
    EXPECT_TRUE(blackRows(canvas, 150, 0, 200).empty());
}

TEST(PrintPageDrawingTest, CellLinesDivideABoxWithTheFramesPenWhetherRuledOrNot) {
    PrintTemplate source;
    PrintTemplateObject box;
    box.type = kObjectRectangle;
    box.device = {10, 10, 190, 110};
    box.attributes.penWidth = 1;
    // Three cells across 180 pixels put upright lines at x 70 and 130; two down 100 pixels put a
    // level line at y 60. The first three points read below each lie on one of these, clear of the
    // others.
    setCells(box.attributes, 3, 2);
    Canvas canvas;
    drawTemplateObject(source, box, {}, canvas.dc(), false);
    EXPECT_TRUE(canvas.black(70, 30)) << "the first line across";
    EXPECT_TRUE(canvas.black(130, 90)) << "the second";
    EXPECT_TRUE(canvas.black(40, 60)) << "the line down";
    EXPECT_TRUE(canvas.black(10, 30)) << "cells come with their frame";
    EXPECT_FALSE(canvas.black(100, 30));
}

TEST(PrintPageDrawingTest, WideStraightLinesAreSquareEndedBars) {
    PrintTemplate source;
    PrintTemplateObject line;
    line.type = kObjectHorizontalLine;
    line.device = {40, 150, 160, 150};
    // Half the width, 5, is added on every side, the ends included: 40 to 160 at y 150 becomes x
    // 35 to 165 and y 145 to 155, the far edges left out.
    line.attributes.penWidth = 10;
    PrintTemplateObject down = line;
    down.type = kObjectVerticalLine;
    // The same sum gives x 15 to 25 and y 15 to 125, so (24, 124) is the last corner inside and x
    // 25 the first column outside.
    down.device = {20, 20, 20, 120};
    Canvas canvas;
    drawTemplateObject(source, line, {}, canvas.dc(), false);
    drawTemplateObject(source, down, {}, canvas.dc(), false);
    // From (35, 145) to (165, 155), corners and all.
    for (auto [x, y] : {std::pair{35, 145}, {164, 145}, {35, 154}, {164, 154}, {100, 150}})
        EXPECT_TRUE(canvas.black(x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{34, 150}, {165, 150}, {100, 144}, {100, 155}})
        EXPECT_FALSE(canvas.black(x, y)) << x << "," << y;
    EXPECT_TRUE(canvas.black(15, 15)) << "the vertical bar's corner";
    EXPECT_TRUE(canvas.black(24, 124));
    EXPECT_FALSE(canvas.black(25, 70));
}

} // namespace
