// The spin control: text set and read by messages, the caret moved by keys
// and clicks, and its text area ending before the spin bitmap.
#include "dialogs/ui/spin_control.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window procedure receives no fixture pointer, so the list is static. It outlives each test and
// has to be emptied in SetUp.
std::vector<WPARAM>& notifications() {
    static std::vector<WPARAM> received;
    return received;
}

// Stores the whole wParam of WM_COMMAND: the control's id in the low word and the notification
// code in the high word.
LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        notifications().push_back(wParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Puts a spin control holding "abcde" in a visible parent that records its notifications; the
// tests then drive it by messages alone.
class SpinControlTest : public testing::Test {
  protected:
    void SetUp() override {
        HINSTANCE instance = GetModuleHandleA(nullptr);
        ASSERT_TRUE(registerSpinControlClass(instance));
        WNDCLASSA parentClass{};
        parentClass.lpfnWndProc = parentProc;
        parentClass.hInstance = instance;
        parentClass.lpszClassName = "SpinControlTestParent";
        // The result is ignored because the class stays registered for the process, and from the
        // second test on this call fails harmlessly.
        RegisterClassA(&parentClass);
        parent = CreateWindowA("SpinControlTestParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                               300, 100, nullptr, nullptr, instance, nullptr);
        spin =
            CreateWindowA(kSpinControlClass, "abcde", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10,
                          100, 20, parent, reinterpret_cast<HMENU>(INT_PTR{42}), instance, nullptr);
        ASSERT_NE(spin, nullptr);
        // A fixed-width font makes every character equally wide, so click positions can be
        // computed from the width of one.
        SendMessageA(spin, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)),
                     0);
        // Drops whatever earlier tests and the creation of the control have recorded, so a test
        // sees only its own notifications.
        notifications().clear();
    }
    // Destroying the parent destroys the spin control with it.
    void TearDown() override { DestroyWindow(parent); }

    // EM_GETSEL packs the start into the low word and the end into the high word, hence the
    // MAKELONG values in the tests. Equal halves mean a bare caret.
    LRESULT selection() const { return SendMessageA(spin, EM_GETSEL, 0, 0); }
    // x is in client coordinates, so it counts from inside the border.
    void click(int x) {
        SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
        SendMessageA(spin, WM_LBUTTONUP, 0, MAKELPARAM(x, 5));
    }

    HWND parent = nullptr;
    HWND spin = nullptr;
};

TEST_F(SpinControlTest, TextIsSetAndReadByMessages) {
    EXPECT_EQ(windowText(spin), "abcde");
    SetWindowTextA(spin, "abcdef");
    // Comparing the whole list shows that one text change sends exactly one EN_UPDATE and nothing
    // else.
    EXPECT_EQ(notifications(), std::vector<WPARAM>{MAKEWPARAM(42, EN_UPDATE)});
    EXPECT_EQ(SendMessageA(spin, WM_GETTEXTLENGTH, 0, 0), 6);
    char small[3] = "xx";
    // The size counts the terminator: 3 bytes hold "ab" and a null, and the result is the 2
    // characters copied.
    EXPECT_EQ(SendMessageA(spin, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 2);
    EXPECT_STREQ(small, "ab");
    // With a size of 0 not even a terminator may be written, so the buffer keeps "ab".
    EXPECT_EQ(SendMessageA(spin, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_STREQ(small, "ab");
    // Typing and the clipboard do nothing.
    SendMessageA(spin, WM_CHAR, 'z', 0);
    SendMessageA(spin, WM_PASTE, 0, 0);
    EXPECT_EQ(windowText(spin), "abcdef");
}

TEST_F(SpinControlTest, TheCaretStaysWithinTheText) {
    // An end beyond the text is cut to its length: 1000 becomes 5.
    SendMessageA(spin, EM_SETSEL, 1, 1000);
    EXPECT_EQ(selection(), MAKELONG(1, 5));
    // The steps build on each other. End collapses the selection 1 to 5 into a caret at 5, Right
    // cannot pass it, Left gives 4, Home 0, a further Left stays at 0 and Right gives 1.
    const struct {
        WPARAM key;
        LRESULT selection;
    } steps[] = {
        {VK_END, MAKELONG(5, 5)},  {VK_RIGHT, MAKELONG(5, 5)}, {VK_LEFT, MAKELONG(4, 4)},
        {VK_HOME, MAKELONG(0, 0)}, {VK_LEFT, MAKELONG(0, 0)},  {VK_RIGHT, MAKELONG(1, 1)},
    };
    for (const auto& step : steps) {
        SendMessageA(spin, WM_KEYDOWN, step.key, 0);
        EXPECT_EQ(selection(), step.selection) << step.key;
    }
}

TEST_F(SpinControlTest, ClicksPlaceTheCaretOnlyLeftOfTheSpinBitmap) {
    // 100 wide (a client area of 98 inside the border) with an 11-pixel
    // bitmap: the text area ends at 88; 20 wider, at 108.
    const struct {
        int width;
        int textRight;
    } sizes[] = {{100, 88}, {120, 108}};
    // The second size shows that the limit follows the control's current width and is not fixed at
    // creation.
    for (const auto& size : sizes) {
        MoveWindow(spin, 10, 10, size.width, 20, TRUE);
        // Starting from 0 makes an ignored click visible, since a click that was taken would move
        // the caret to 5.
        SendMessageA(spin, EM_SETSEL, 0, 0);
        click(size.textRight);
        EXPECT_EQ(selection(), MAKELONG(0, 0)) << size.width;
        // One pixel further left is text area again. The point lies beyond the last character, so
        // the caret goes to the end of the text.
        click(size.textRight - 1);
        EXPECT_EQ(selection(), MAKELONG(5, 5)) << size.width;
        EXPECT_EQ(GetFocus(), spin);
    }
    // The nearest boundary: in a fixed-width font the middle of the second
    // character divides positions 1 and 2.
    SIZE one{};
    HDC dc = GetDC(spin);
    // Measured in the font given to the control in SetUp; another font would put the boundaries
    // elsewhere.
    HGDIOBJ previous = SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    GetTextExtentPoint32A(dc, "a", 1, &one);
    SelectObject(dc, previous);
    ReleaseDC(spin, dc);
    // With characters 8 pixels wide, for example, this clicks at 11, just short of the middle at
    // 12, and the caret goes to 1. The next click, at 15, is past the middle and gives 2.
    click(one.cx + one.cx / 2 - 1);
    EXPECT_EQ(selection(), MAKELONG(1, 1));
    click(one.cx + one.cx / 2 + 3);
    EXPECT_EQ(selection(), MAKELONG(2, 2));
}

} // namespace
