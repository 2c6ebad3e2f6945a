/*
 * Exercises the window, memory, bitmap and number helpers against the real system, with expected
 * values worked out by hand. Windows are plain popups of the built-in Static class, and the frame
 * window that centring uses comes from a ScopedProgramContext. Drawing is checked pixel by pixel:
 * PixelBitmap exposes the memory GDI draws into, which may be read only after a GdiFlush.
 */
#include "core/ui/bitmap_drawing.h"
#include "core/ui/global_memory.h"
#include "core/ui/number_separators.h"
#include "core/ui/window_ops.h"
#include "tests/core/ui/scoped_program_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A bare popup has no caption or border, so its window rectangle is exactly the size asked for. It
// is never shown.
HWND createPopup(int x, int y, int width, int height) {
    return CreateWindowExA(0, "Static", "", WS_POPUP, x, y, width, height, nullptr, nullptr,
                           nullptr, nullptr);
}

RECT screenRect(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

// A 32-bit top-down DIB section whose pixels the test can read and write.
struct PixelBitmap {
    PixelBitmap(int width, int height) : width(width) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory. At 32 bits a pixel the rows need no
        // padding, so at() can use y * width + x.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        // This memory belongs to the bitmap and is valid only as long as the bitmap lives.
        pixels = static_cast<DWORD*>(bits);
    }
    // DIB pixels are 0x00RRGGBB.
    DWORD& at(int x, int y) { return pixels[y * width + x]; }

    UniqueBitmap bitmap;
    DWORD* pixels = nullptr;
    int width;
};

} // namespace

TEST(WindowOps, CenterWindowOverTheFrameAndOnTheScreen) {
    HWND frame = createPopup(100, 100, 500, 400);
    HWND window = createPopup(0, 0, 200, 100);
    ScopedProgramContext program;
    program.frameWindow = frame;
    centerWindow(window);
    RECT rect = screenRect(window);
    // The frame spans 100 to 600 across and 100 to 500 down, so its centre is (350, 300). Half of
    // 200 by 100 taken off gives (250, 250).
    EXPECT_EQ(rect.left, 250);
    EXPECT_EQ(rect.top, 250);
    EXPECT_EQ(rect.right - rect.left, 200);

    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    SetWindowPos(window, nullptr, 0, 0, screenWidth + 100, 100, SWP_NOMOVE | SWP_NOZORDER);
    centerWindow(window);
    // A window wider than the screen cannot be centred without its left edge leaving the screen;
    // the edge is held at 0 instead.
    EXPECT_EQ(screenRect(window).left, 0);

    // Without a frame window the screen itself is the reference.
    program.frameWindow = nullptr;
    SetWindowPos(window, nullptr, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
    centerWindow(window);
    EXPECT_EQ(screenRect(window).left, (screenWidth - 200) / 2);
    DestroyWindow(window);
    DestroyWindow(frame);
}

TEST(WindowOps, RectanglesBetweenCoordinateSpaces) {
    // The border sets the parent's client area off from its window corner, so mixing up the two
    // origins would shift the results below.
    HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP | WS_BORDER, 50, 60, 300, 200, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND child = CreateWindowExA(0, "Static", "", WS_CHILD, 10, 20, 30, 40, parent, nullptr,
                                 nullptr, nullptr);
    RECT inParent = getWindowRectInParent(child);
    EXPECT_EQ(inParent.left, 10);
    EXPECT_EQ(inParent.top, 20);
    // Left 10 plus width 30; the bottom is 20 plus 40.
    EXPECT_EQ(inParent.right, 40);
    EXPECT_EQ(inParent.bottom, 60);
    RECT rect = inParent;
    clientToScreenRect(parent, rect);
    EXPECT_EQ(rect.left, screenRect(child).left);
    EXPECT_EQ(rect.bottom, screenRect(child).bottom);
    screenToClientRect(parent, rect);
    EXPECT_EQ(rect.left, inParent.left);
    EXPECT_EQ(rect.bottom, inParent.bottom);
    DestroyWindow(parent);
}

TEST(GlobalMemory, CopiesUpTo65535Bytes) {
    // The smallest block, the largest one that may be copied, and one byte more, which must give
    // no copy.
    for (SIZE_T size : {SIZE_T{1}, kMaxGlobalCopy, kMaxGlobalCopy + 1}) {
        UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size));
        ASSERT_TRUE(block);
        // Marks the last byte, so that a copy cut short by even one byte shows. A movable block
        // has an address only while it is locked.
        static_cast<char*>(GlobalLock(block.get()))[size - 1] = 'z';
        GlobalUnlock(block.get());
        UniqueGlobal copy = copyGlobalBlock(block.get());
        if (size > kMaxGlobalCopy) {
            EXPECT_FALSE(copy) << size;
            continue;
        }
        ASSERT_TRUE(copy) << size;
        EXPECT_EQ(GlobalSize(copy.get()), GlobalSize(block.get()));
        EXPECT_EQ(static_cast<char*>(GlobalLock(copy.get()))[size - 1], 'z');
        GlobalUnlock(copy.get());
    }
}

TEST(GlobalMemory, StringWithItsTerminator) {
    UniqueGlobal block = stringToGlobal("Sword");
    ASSERT_TRUE(block);
    // Five letters and the terminator. GlobalSize may report more than was asked for, so this is a
    // lower bound.
    EXPECT_GE(GlobalSize(block.get()), 6u);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(block.get())), "Sword");
    GlobalUnlock(block.get());
}

TEST(BitmapDrawing, KeyColourShowsTheBackground) {
    // Pixels are 0x00RRGGBB while RGB() builds 0x00BBGGRR. The key has equal red and blue, so it
    // is the same number in both.
    constexpr DWORD key = 0x00FF00FF, red = 0x00FF0000, blue = 0x000000FF, green = 0x0000FF00;
    PixelBitmap picture(2, 2);
    picture.at(0, 0) = key;
    picture.at(1, 0) = red;
    picture.at(0, 1) = green;
    picture.at(1, 1) = key;
    PixelBitmap canvas(4, 4);
    for (int i = 0; i < 16; ++i)
        canvas.pixels[i] = blue;
    UniqueDc dc(CreateCompatibleDC(nullptr));
    // Declared after the canvas and the device context, so it is destroyed before them.
    SelectedObject selected(dc.get(), canvas.bitmap.get());

    drawTransparentBitmap(dc.get(), picture.bitmap.get(), 1, 1, RGB(255, 0, 255));
    // GDI may queue drawing calls; without the flush the pixels read below could still be the old
    // ones.
    GdiFlush();
    // Drawn at (1, 1), picture pixel (x, y) lands on canvas (x + 1, y + 1). The two key pixels
    // fall on (1, 1) and (2, 2), which keep their blue.
    EXPECT_EQ(canvas.at(1, 1), blue);
    EXPECT_EQ(canvas.at(2, 1), red);
    EXPECT_EQ(canvas.at(1, 2), green);
    EXPECT_EQ(canvas.at(2, 2), blue);
    EXPECT_EQ(canvas.at(0, 0), blue);
    EXPECT_EQ(canvas.at(3, 3), blue);
    // The bitmap itself is unchanged.
    EXPECT_EQ(picture.at(0, 0), key);

    drawBitmapMask(dc.get(), picture.bitmap.get(), 0, 0);
    GdiFlush();
    // The mask is combined with the canvas by AND: blue with the key colour stays 0x000000FF, blue
    // with red gives 0. Both canvas pixels were still blue, as the first drawing began at (1, 1).
    EXPECT_EQ(canvas.at(0, 0), blue & key);
    EXPECT_EQ(canvas.at(1, 0), blue & red);
}

TEST(BitmapDrawing, MissingBitmapResourceGivesNone) {
    BITMAP info{};
    EXPECT_FALSE(loadBitmapInfo("NoSuchBitmap", info));
}

TEST(NumberSeparators, ReadFromTheWindowsSettings) {
    readNumberSeparators();
    char expected[256];
    GetProfileStringA("intl", "sDecimal", ".", expected, sizeof expected);
    EXPECT_EQ(decimalSeparator(), expected);
    GetProfileStringA("intl", "sThousand", ",", expected, sizeof expected);
    EXPECT_EQ(thousandsSeparator(), expected);
    // Shows that the separator was filled before the release, so that finding it empty afterwards
    // means something.
    EXPECT_FALSE(decimalSeparator().empty());
    freeNumberSeparators();
    EXPECT_TRUE(decimalSeparator().empty());
}
