/*
 * Draws item lines into a 300 by 16 pixel memory bitmap and reads single pixels back to check
 * connectors, markers, selection colour and column labels. drawLine() hands drawListLine the
 * structure that a list box would send with WM_DRAWITEM. The last test takes the real path
 * instead: a list box asks its owner window to draw, and ownerProc passes the request on. The
 * drawing resources have to be loaded before a line is drawn, which SetUp does and TearDown
 * undoes.
 */
#include "core/ui/unique_handle.h"
#include "items/ui/list_line_drawing.h"
#include "sheet/item_record.h"
#include "tests/support/ui/window_test.h"
#include "valuation/line_format.h"
#include "valuation/scratch_symbol_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLineHeight = 16;
constexpr COLORREF kTreeGrey = RGB(192, 192, 192);

class ListLineDrawingTest : public testing::Test {
  protected:
    void SetUp() override {
        loadListDrawingResources(GetModuleHandleA(nullptr));
        screen_ = GetDC(nullptr);
        dc_.reset(CreateCompatibleDC(screen_));
        // Made to match the screen and not dc_: a new memory DC holds a one-pixel monochrome
        // bitmap, and a bitmap compatible with that would lose the colours the tests read.
        bitmap_.reset(CreateCompatibleBitmap(screen_, 300, kLineHeight));
        selected_ = std::make_unique<SelectedObject>(dc_.get(), bitmap_.get());
        SelectObject(dc_.get(), GetStockObject(DEFAULT_GUI_FONT));
    }
    void TearDown() override {
        // The selection ends first, while dc_ and bitmap_ still exist, since GDI does not delete a
        // bitmap that is still selected into a device context.
        selected_.reset();
        ReleaseDC(nullptr, screen_);
        freeListDrawingResources();
    }

    // Draws the line of the record as the list box would ask for it.
    void drawLine(ItemRecord& record, bool treeLines, UINT state = 0) {
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_LISTBOX;
        draw.itemID = 0;
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = state;
        draw.hDC = dc_.get();
        draw.rcItem = RECT{0, 0, 300, kLineHeight};
        // A list box without strings passes the stored item data here, which for these lines is
        // the record pointer.
        draw.itemData = reinterpret_cast<ULONG_PTR>(&record);
        drawListLine(draw, nullptr, false, treeLines, 0);
    }

    COLORREF pixel(int x, int y) const { return GetPixel(dc_.get(), x, y); }

    HDC dc() const { return dc_.get(); }

  private:
    HDC screen_ = nullptr;
    UniqueDc dc_;
    UniqueBitmap bitmap_;
    std::unique_ptr<SelectedObject> selected_;
};

TEST_F(ListLineDrawingTest, ResourcesLiveFromLoadToFree) {
    EXPECT_EQ(listLineBitmapHeight(), 9);
    EXPECT_NE(scratchSymbolTable(), nullptr);
    freeListDrawingResources();
    EXPECT_EQ(listLineBitmapHeight(), 0);
    EXPECT_EQ(scratchSymbolTable(), nullptr);
    // Loaded again so that the free in TearDown has something to release, as after the other
    // tests.
    loadListDrawingResources(GetModuleHandleA(nullptr));
}

TEST_F(ListLineDrawingTest, FittedTextIsMeasuredAndShortened) {
    SIZE full{};
    GetTextExtentPoint32A(dc(), "Longsword", 9, &full);
    SIZE dots{};
    GetTextExtentPoint32A(dc(), "...", 3, &dots);
    EXPECT_EQ(drawFittedText(dc(), "Longsword", RECT{0, 0, 200, kLineHeight}, kLineAlignRight),
              full.cx);
    // One pixel narrower than the whole text, so at least one letter has to give way to the dots.
    // The result lies between the width of the dots and the full width.
    int narrow = drawFittedText(dc(), "Longsword", RECT{10, 0, 10 + full.cx - 1, kLineHeight},
                                kLineAlignLeft);
    EXPECT_LT(narrow, full.cx);
    EXPECT_GE(narrow, dots.cx);
    // Not even the dots fit into one pixel, yet they are what remains, and their full width is
    // returned.
    EXPECT_EQ(drawFittedText(dc(), "Longsword", RECT{0, 0, 1, kLineHeight}, kLineAlignCentre),
              dots.cx);
    EXPECT_EQ(drawFittedText(dc(), "", RECT{0, 0, 200, kLineHeight}, kLineAlignLeft), 0);
}

TEST_F(ListLineDrawingTest, NestedLinesDrawTheirConnectorsAndMarkers) {
    ItemRecord top;
    top.kind = kItemKindSublist;
    top.flags = kItemOpen;
    top.line = 0;
    top.firstChild = std::make_unique<ItemRecord>();
    ItemRecord& bag = *top.firstChild;
    bag.kind = kItemKindSublist;
    bag.parent = &top;
    bag.depth = 1;
    bag.line = 1;
    bag.name = "Bag";
    bag.next = std::make_unique<ItemRecord>();
    bag.next->line = 3; // a later shown sibling: the ancestor line goes through
    bag.firstChild = std::make_unique<ItemRecord>();
    ItemRecord& coin = *bag.firstChild;
    coin.parent = &bag;
    coin.depth = 2;
    coin.line = 2;
    coin.name = "Coin";
    coin.flags = kItemAutoAdded;

    drawLine(coin, true);
    EXPECT_EQ(pixel(12, 1), kTreeGrey); // the bag's sibling line, full height
    EXPECT_EQ(pixel(12, kLineHeight - 1), kTreeGrey);
    // Connector columns lie 16 pixels apart per depth, hence 12 for Bag and 28 for Coin. Coin has
    // no next sibling, so its vertical stroke ends halfway and the pixel at y = 14 stays free.
    EXPECT_EQ(pixel(28, 2), kTreeGrey); // its own branch, down to the middle
    EXPECT_NE(pixel(28, kLineHeight - 2), kTreeGrey);
    // The horizontal arm that leads from the stroke at x = 28 towards the text, at y = 8.
    EXPECT_EQ(pixel(34, kLineHeight / 2), kTreeGrey);

    drawLine(bag, true);
    int markerLeft = 4 + 16; // text start of depth 1
    // Centres the 9 pixel marker in the line: (16 - 9) / 2 = 3, so its top left corner is at (20,
    // 3).
    int top9 = (kLineHeight - 9) / 2;
    EXPECT_EQ(pixel(markerLeft, top9), RGB(0, 0, 0)); // the closed marker's frame

    drawLine(bag, false, ODS_SELECTED);
    EXPECT_EQ(pixel(2, 2), GetSysColor(COLOR_INACTIVEBORDER)); // selected, list box unfocused
}

// Column labels are wider than the values below them; where the line has
// room they are drawn whole ("Score", "Pointage"), not cut ("Sc...", "Poi...").
TEST_F(ListLineDrawingTest, HeaderLabelsUseTheRoomOfTheLine) {
    const RECT line{5, 0, 300, kLineHeight};
    auto drawHeader = [&](HDC dc) {
        // The background is cleared to white and the text drawn transparently, exactly as in
        // showsWholeAt, because the two bitmaps are compared pixel by pixel.
        FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        drawLineColumns(nullptr, nullptr, dc, line, nullptr, false,
                        "Attribute%-10r!Score%-5r!Pointage", {});
    };
    drawHeader(dc());
    // The labels' own columns are too narrow for them.
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc(), &metrics);
    SIZE score{}, points{};
    GetTextExtentPoint32A(dc(), "Score", 5, &score);
    GetTextExtentPoint32A(dc(), "Pointage", 8, &points);
    // Preconditions of the test: if the labels fitted into these widths anyway, it would pass
    // without showing that they use the spare room.
    ASSERT_GT(score.cx, 4 * metrics.tmAveCharWidth);
    ASSERT_GT(points.cx, 5 * metrics.tmAveCharWidth);

    // Whether the line shows the text whole, in the same font, from x on.
    auto showsWholeAt = [&](const char* text, int x) {
        // Draws the text alone into a second bitmap and compares only the columns that the text
        // covers, over the whole line height. A shortened label, or one shifted by a pixel,
        // differs somewhere and gives false. The two selections are declared after the DC and the
        // bitmap, so they end before those are destroyed.
        UniqueDc expected(CreateCompatibleDC(dc()));
        UniqueBitmap bitmap(CreateCompatibleBitmap(dc(), 300, kLineHeight));
        SelectedObject selected(expected.get(), bitmap.get());
        SelectedObject font(expected.get(), GetStockObject(DEFAULT_GUI_FONT));
        FillRect(expected.get(), &line, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(expected.get(), TRANSPARENT);
        SIZE size{};
        GetTextExtentPoint32A(expected.get(), text, static_cast<int>(strlen(text)), &size);
        TextOutA(expected.get(), x, (kLineHeight - metrics.tmHeight) / 2, text,
                 static_cast<int>(strlen(text)));
        for (int i = x; i < x + size.cx; ++i)
            for (int y = 0; y < kLineHeight; ++y)
                if (GetPixel(expected.get(), i, y) != pixel(i, y))
                    return false;
        return true;
    };
    // The last label is flush right and ends 4 pixels before the edge of the line at 300.
    const int pointsAt = 300 - 4 - points.cx;
    EXPECT_TRUE(showsWholeAt("Pointage", pointsAt));
    bool scoreWhole = false;
    // The exact start of "Score" depends on the font, so each position is tried until one matches.
    // The upper bound keeps the compared strip clear of "Pointage".
    for (int x = 60; x < pointsAt - score.cx && !scoreWhole; ++x)
        scoreWhole = showsWholeAt("Score", x);
    EXPECT_TRUE(scoreWhole);
}

// A window whose owner-drawn list box draws its lines with drawListLine.
LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static int drawn = 0;
    if (message == WM_DRAWITEM) {
        drawListLine(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam), nullptr, false, true, 0);
        // The running count is left in the window's user data, where the test can read it.
        SetWindowLongPtrA(window, GWLP_USERDATA, ++drawn);
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(ListLineDrawingTest, AnOwnerDrawnListBoxDrawsEveryLine) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ownerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "LineOwner";
    RegisterClassA(&windowClass);
    HWND owner = CreateWindowExA(0, "LineOwner", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND listBox = CreateWindowExA(
        0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_EXTENDEDSEL,
        0, 0, 300, 200, owner, nullptr, nullptr, nullptr);
    ASSERT_NE(listBox, nullptr);
    SetFocus(listBox);
    // With no items, the draw request carries item number -1 and no record, which drawListLine has
    // to cope with.
    UpdateWindow(listBox); // an empty list box draws its focus line
    // The list box keeps bare record pointers. Holding the records by unique_ptr keeps their
    // addresses fixed while the vector grows.
    std::vector<std::unique_ptr<ItemRecord>> records;
    for (const char* name : {"Rope", "Lantern", "Sack"}) {
        records.push_back(std::make_unique<ItemRecord>());
        records.back()->name = name;
        records.back()->totalCost = 2;
        SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(records.back().get()));
    }
    // Changed after the line was added: the box holds the pointer, so the next repaint sees the
    // new flag.
    records[1]->flags = kItemExcluded;
    // LB_SETSEL is the selection message for boxes with LBS_EXTENDEDSEL; LB_SETCURSEL works only
    // for single selection.
    SendMessageA(listBox, LB_SETSEL, TRUE, 2);
    InvalidateRect(listBox, nullptr, TRUE);
    UpdateWindow(listBox);
    pumpMessages();
    EXPECT_GE(GetWindowLongPtrA(owner, GWLP_USERDATA), 3);
    // The window goes before the records its list box points to, and before the class, which
    // cannot be unregistered while a window of it exists.
    DestroyWindow(owner);
    UnregisterClassA("LineOwner", GetModuleHandleA(nullptr));
}

} // namespace
