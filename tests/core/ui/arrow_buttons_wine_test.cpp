/*
 * Creates real edit fields with up and down buttons beside them and measures where they land, then
 * draws the buttons into a memory bitmap and reads single pixels back. The fixture loads the arrow
 * bitmaps before each test and frees them afterwards, and it owns the parent window that the
 * controls are created in.
 */
#include "core/ui/arrow_buttons.h"
#include "core/ui/unique_handle.h"
#include "core/ui/window_ops.h"
#include "tests/core/ui/scoped_program_context.h"

#include <gtest/gtest.h>

namespace {

constexpr int kEditId = 100;
constexpr int kUpId = 101;
constexpr int kDownId = 102;
// The width of the "upBtn" glyph.
constexpr int kUpBitmapWidth = 7;

class ArrowButtonsTest : public testing::Test {
  protected:
    void SetUp() override {
        loadArrowBitmaps();
        parent_.reset(CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                      nullptr, nullptr));
    }
    void TearDown() override { freeArrowBitmaps(); }

    HWND addEdit(int height) {
        return CreateWindowExA(
            0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 100, height, parent_.get(),
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
    }
    RECT placeOf(int id) const { return getWindowRectInParent(GetDlgItem(parent_.get(), id)); }
    HWND parent() const { return parent_.get(); }

  private:
    // Declared before the parent window, so the context outlives it: members are destroyed in
    // reverse order.
    ScopedProgramContext program_;
    UniqueWindow parent_;
};

TEST_F(ArrowButtonsTest, ButtonsStandAgainstTheFieldAndShareItsHeight) {
    struct Case {
        int height;
        bool narrow;
        // In the narrow rows the field gives up half its height plus two pixels: 100 - 12 = 88 for
        // height 20, and 100 - 17 = 83 for height 31.
        int editWidth;
        // Height 20 halves to 10, below the minimum of 7 + 6 = 13, so 13 holds. Height 31 halves
        // to 15, which wins.
        int buttonWidth;
        int upHeight;
        // The field's top, 20, plus half its height rounded down: 20 + 15 = 35 for height 31. The
        // up button ends at 20 + 16 = 36, hence the shared pixel.
        int downTop;
        int downHeight;
    };
    // The buttons are half the field high but never narrower than the glyph
    // and a margin; the up button overlaps the down one by a pixel.
    const Case cases[] = {
        {20, false, 100, kUpBitmapWidth + 6, 11, 30, 10},
        {20, true, 88, kUpBitmapWidth + 6, 11, 30, 10},
        {31, true, 83, 15, 16, 35, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << (c.narrow ? " narrow" : ""));
        HWND edit = addEdit(c.height);
        ASSERT_EQ(createArrowButtons(parent(), kUpId, kDownId, edit, c.narrow), 1);
        const RECT field = placeOf(kEditId);
        EXPECT_EQ(field.left, 10);
        EXPECT_EQ(field.right - field.left, c.editWidth);
        const RECT up = placeOf(kUpId);
        const RECT down = placeOf(kDownId);
        // The buttons also overlap the field's right edge by one pixel.
        EXPECT_EQ(up.left, field.right - 1);
        EXPECT_EQ(down.left, up.left);
        EXPECT_EQ(up.right - up.left, c.buttonWidth);
        EXPECT_EQ(down.right - down.left, c.buttonWidth);
        EXPECT_EQ(up.top, 20);
        EXPECT_EQ(up.bottom - up.top, c.upHeight);
        EXPECT_EQ(down.top, c.downTop);
        EXPECT_EQ(down.bottom - down.top, c.downHeight);
        // The ids are used again in the next case, where GetDlgItem could otherwise find the old
        // controls.
        for (int id : {kEditId, kUpId, kDownId})
            DestroyWindow(GetDlgItem(parent(), id));
    }
}

TEST_F(ArrowButtonsTest, DrawsTheBevelAndTheArrowCentred) {
    constexpr int kWidth = 13;
    constexpr int kHeight = 10;
    WindowDc screen(nullptr);
    UniqueDc dc(CreateCompatibleDC(screen.get()));
    // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and would give
    // a canvas without colours.
    UniqueBitmap canvas(CreateCompatibleBitmap(screen.get(), kWidth, kHeight));
    SelectedObject selected(dc.get(), canvas.get());
    const auto colourAt = [&](int x, int y) { return GetPixel(dc.get(), x, y); };
    DRAWITEMSTRUCT draw{};
    draw.hDC = dc.get();
    draw.rcItem = RECT{0, 0, kWidth, kHeight};

    // The 7 by 4 glyphs stand at (3, 3); the up arrow's point is at the top
    // middle, the down arrow's at the bottom middle.
    drawArrowButton(draw, false);
    EXPECT_EQ(colourAt(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(colourAt(kWidth - 1, kHeight - 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(colourAt(6, 3), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(colourAt(5, 3), GetSysColor(COLOR_BTNFACE));
    // Left end of the up arrow's base: the glyph covers rows 3 to 6, as (10 - 4) / 2 = 3.
    EXPECT_EQ(colourAt(3, 6), GetSysColor(COLOR_BTNTEXT));

    drawArrowButton(draw, true);
    EXPECT_EQ(colourAt(6, 3), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(colourAt(6, 6), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(colourAt(3, 6), GetSysColor(COLOR_BTNFACE));

    // Pressed: shadow at the top left, and the image one pixel right and down.
    draw.itemState = ODS_SELECTED;
    drawArrowButton(draw, false);
    EXPECT_EQ(colourAt(0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(colourAt(kWidth - 1, kHeight - 1), GetSysColor(COLOR_BTNFACE));
    // The arrow's point has moved from (6, 3) to (7, 4), leaving the face colour behind.
    EXPECT_EQ(colourAt(7, 4), GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(colourAt(6, 3), GetSysColor(COLOR_BTNFACE));
}

} // namespace
