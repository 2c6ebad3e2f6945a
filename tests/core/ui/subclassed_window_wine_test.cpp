/*
 * Checks how a subclass object sits between a window and its own window procedure. Recorder logs
 * what reaches the object and ownProc logs what is passed on, so comparing the two logs shows the
 * route of each message. The logs and the deletion flag are globals that outlive the object; a
 * test clears them after creating its window. The first test lets the window's destruction delete
 * the object, the second owns it and detaches it by hand.
 */
#include "core/ui/subclassed_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// What the window's own procedure saw, and when the subclass object went.
std::vector<UINT> ownMessages;
bool objectDeleted = false;

LRESULT CALLBACK ownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ownMessages.push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

class Recorder : public SubclassedWindow {
  public:
    Recorder(HWND window, bool passDestroy) : SubclassedWindow(window), passDestroy_(passDestroy) {}
    ~Recorder() override { objectDeleted = true; }

    // One message is answered here and goes no further, WM_DESTROY returns the flag, and the rest
    // go to the base class, which hands them to the previous procedure.
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        seen.push_back(message);
        if (message == WM_USER + 1)
            return 42;
        if (message == WM_DESTROY)
            return passDestroy_;
        return SubclassedWindow::handleMessage(window, message, wParam, lParam);
    }
    std::vector<UINT> seen;

  private:
    bool passDestroy_;
};

HWND createWindow() {
    // Registered on the first call only, since registering the same class name again would fail.
    static ATOM atom = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ownProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "SubclassTestWindow";
        return RegisterClassA(&windowClass);
    }();
    EXPECT_NE(atom, 0);
    return CreateWindowExA(0, "SubclassTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
}

bool ownProcSaw(UINT message) {
    return std::find(ownMessages.begin(), ownMessages.end(), message) != ownMessages.end();
}

} // namespace

TEST(SubclassedWindow, RoutesMessagesAndGoesWithItsWindow) {
    for (bool passDestroy : {false, true}) {
        HWND window = createWindow();
        Recorder& recorder = subclassWindow<Recorder>(window, passDestroy);
        // Creating the window has already sent messages to ownProc; without this the exact
        // comparison below would fail.
        ownMessages.clear();
        objectDeleted = false;
        EXPECT_EQ(SendMessageA(window, WM_USER + 1, 0, 0), 42);
        SendMessageA(window, WM_USER + 2, 0, 0);
        // Has to be read before DestroyWindow, which deletes the recorder and leaves this
        // reference dangling.
        EXPECT_EQ(recorder.seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
        EXPECT_EQ(ownMessages, std::vector<UINT>{WM_USER + 2});

        DestroyWindow(window);
        EXPECT_TRUE(objectDeleted);
        // With the flag true, the handler's result of 1 for WM_DESTROY lets the window's own
        // procedure see the message too; with false it must not.
        EXPECT_EQ(ownProcSaw(WM_DESTROY), passDestroy);
    }
}

TEST(SubclassedWindow, RestorePutsThePreviousProcedureBack) {
    HWND window = createWindow();
    // Here the test owns the object, which outlives the subclassing, so its log can still be read
    // after restore.
    auto recorder = std::make_unique<Recorder>(window, false);
    recorder->restore();
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(ownProc));
    EXPECT_EQ(SubclassedWindow::of(window), nullptr);
    SendMessageA(window, WM_USER + 1, 0, 0);
    EXPECT_TRUE(recorder->seen.empty());
    DestroyWindow(window);
}
