/*
 * Opens real modal dialogs and examines them from inside while their message loop runs. Each test
 * hands probeModalDialog a call that opens the dialog and a probe that receives its window; the
 * command the probe returns is posted to the dialog and ends it. Commands, layout, fields, the
 * locking of other windows and placement are checked this way. The last test needs no dialog and
 * calls commonDlgProc directly.
 */
#include "core/ui/dialog_base.h"

#include "core/measurement.h"
#include "core/ui/dialog_background.h"
#include "core/ui/modal_dialog.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kListId = 100;
constexpr int kEditId = 103;
constexpr int kBelowId = 104;
// RecordingDialog answers FALSE to this id without asking the base class.
constexpr int kUnhandledId = 1234;

// Notes the commands it receives and passes them on to DialogBase, so OK and Cancel still end it.
// With a layout given, it turns that on during initialisation.
class RecordingDialog : public DialogBase {
  public:
    RecordingDialog(HWND parent, int helpContext, const unsigned* layout = nullptr)
        : DialogBase("TestDialog", parent, helpContext), layout_(layout) {}

    std::vector<int> commands;
    // Lets a test compare the window known during onInitDialog with the one the probe finds.
    HWND initialised = nullptr;

  protected:
    BOOL onInitDialog() override {
        initialised = getWindow();
        // Done here because the controls to be laid out exist by the time of initialisation.
        if (layout_)
            enableLayout(layout_);
        return TRUE;
    }
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        if (!lParam) // commands of the test, not notifications of controls
            commands.push_back(id);
        // Recorded first, then refused: the test expects the id in the list and the dialog still
        // open for the next command.
        if (id == kUnhandledId)
            return FALSE;
        return DialogBase::onCommand(id, wParam, lParam);
    }

  private:
    // Not owned: the caller's array has to stay alive until the dialog has been initialised.
    const unsigned* layout_;
};

// A plain top-level window to own dialogs.
HWND createOwner(int x, int y, int width, int height) {
    return CreateWindowExA(0, "Static", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width,
                           height, nullptr, nullptr, nullptr, nullptr);
}

RECT screenRect(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

// The screen position of the window's client area, which lies inside any border and caption that
// screenRect includes.
POINT clientOrigin(HWND window) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return origin;
}

// Gives each test a program context and a visible top-level owner. The owner is destroyed in
// TearDown, while the context still exists.
class DialogBaseTest : public testing::Test {
  protected:
    void SetUp() override { owner = createOwner(40, 40, 600, 450); }
    void TearDown() override { DestroyWindow(owner); }
    ScopedProgramContext program;
    HWND owner = nullptr;
};

} // namespace

TEST_F(DialogBaseTest, CommandsReachTheDialogAndOkCancelEndIt) {
    RecordingDialog dialog(owner, 0);
    INT_PTR result = probeModalDialog([&] { return dialog.doModal(); },
                                      [&](HWND window) {
                                          EXPECT_EQ(window, dialog.initialised);
                                          // Help without a context is the dialog's own command.
                                          PostMessageA(window, WM_COMMAND, 99, 0);
                                          PostMessageA(window, WM_COMMAND, kUnhandledId, 0);
                                          // Posted by the helper after the probe returns, so it
                                          // queues behind the two commands above and is recorded
                                          // last.
                                          return IDCANCEL;
                                      });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.commands, (std::vector<int>{99, kUnhandledId, IDCANCEL}));
}

TEST_F(DialogBaseTest, MissingTemplateGivesMinusOne) {
    // No probe is needed, since without a template no dialog opens that would have to be ended.
    DialogBase dialog("NoSuchDialog", owner, 0);
    EXPECT_EQ(dialog.doModal(), -1);
}

TEST_F(DialogBaseTest, LayoutStretchesAndMovesControls) {
    // Each entry joins a control id with its layout flags. The array travels as a bare pointer
    // without a length, so the zero marks its end.
    const unsigned layout[] = {kListId | kLayoutGrowWidth | kLayoutGrowHeight,
                               IDOK | kLayoutMoveDown | kLayoutMoveRight,
                               IDCANCEL | kLayoutMoveDown, 0};
    RecordingDialog dialog(owner, 0, layout);
    probeModalDialog([&] { return dialog.doModal(); },
                     [&](HWND window) {
                         auto rectOf = [&](int id) { return controlRect(window, id); };
                         RECT list = rectOf(kListId), ok = rectOf(IDOK), cancel = rectOf(IDCANCEL);
                         RECT edit = rectOf(kEditId), below = rectOf(kBelowId);
                         RECT frame = screenRect(window);
                         // Grows the frame by 40 across and 30 down; the shifts expected below are
                         // these two amounts.
                         SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 40,
                                      frame.bottom - frame.top + 30, SWP_NOMOVE | SWP_NOZORDER);
                         EXPECT_EQ(rectOf(kListId).right, list.right + 40);
                         EXPECT_EQ(rectOf(kListId).bottom, list.bottom + 30);
                         EXPECT_EQ(rectOf(IDOK).left, ok.left + 40);
                         EXPECT_EQ(rectOf(IDOK).top, ok.top);
                         // Listed without moving right: stays.
                         EXPECT_EQ(rectOf(IDCANCEL).left, cancel.left);
                         // The edit field and the control below are not in the layout, yet they
                         // move down by the 30 pixels the list grew.
                         EXPECT_EQ(rectOf(kEditId).top, edit.top + 30);
                         EXPECT_EQ(rectOf(kBelowId).top, below.top + 30);

                         // Minimised and restored: back where the resize put them.
                         RECT grown = rectOf(kListId);
                         ShowWindow(window, SW_MINIMIZE);
                         ShowWindow(window, SW_RESTORE);
                         EXPECT_EQ(rectOf(kListId).right, grown.right);
                         EXPECT_EQ(rectOf(kListId).bottom, grown.bottom);

                         // With resizing off, the smallest and largest tracking sizes are the
                         // same, which leaves the user nothing to drag.
                         dialog.layout()->setResizable(false, 300, 200);
                         // Zeroed, so the sizes read back must have been filled in while the
                         // message was handled.
                         MINMAXINFO info{};
                         SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
                         EXPECT_EQ(info.ptMinTrackSize.x, 300);
                         EXPECT_EQ(info.ptMaxTrackSize.x, 300);
                         EXPECT_EQ(info.ptMaxTrackSize.y, 200);
                         return IDOK;
                     });
}

TEST_F(DialogBaseTest, DefaultButtonAndMeasurementFields) {
    RecordingDialog dialog(owner, 0);
    probeModalDialog([&] { return dialog.doModal(); },
                     [&](HWND window) {
                         // The caller's record of the default button: setDefaultButton takes the
                         // old id from it and stores the new one.
                         int slot = IDOK;
                         dialog.setDefaultButton(slot, IDCANCEL);
                         EXPECT_EQ(slot, IDCANCEL);
                         // The low word carries the id; the high word only flags that there is a
                         // default button.
                         EXPECT_EQ(LOWORD(SendMessageA(window, DM_GETDEFID, 0, 0)), IDCANCEL);
                         auto style = [&](int id) {
                             // The low four bits of a button's style hold its type, which shows
                             // whether it is drawn as the default.
                             return GetWindowLongA(GetDlgItem(window, id), GWL_STYLE) & 0x0F;
                         };
                         EXPECT_EQ(style(IDOK), BS_PUSHBUTTON);
                         EXPECT_EQ(style(IDCANCEL), BS_DEFPUSHBUTTON);

                         HWND edit = dialog.getItem(kEditId);
                         dialog.setMeasurement(edit, 1.5, kUnitCentimetres);
                         std::string text;
                         dialog.getItemText(kEditId, text);
                         EXPECT_EQ(text, "1.5cm");
                         dialog.setItemText(kEditId, "2.54cm");
                         double value = 0;
                         // The field holds centimetres and inches are asked for: 2.54 / 2.54 =
                         // 1.0.
                         dialog.getMeasurement(edit, value, kUnitInches);
                         EXPECT_DOUBLE_EQ(value, 1.0);
                         // Two steps of 0.25 from 1.0 would give 1.5, but the upper limit holds
                         // the value at 1.2. The field is then written in inches, the unit passed
                         // in.
                         dialog.stepMeasurement(edit, 2, 0.25, kUnitInches, 0.0, 1.2);
                         dialog.getItemText(kEditId, text);
                         EXPECT_EQ(text, "1.2\"");
                         return IDOK;
                     });
}

TEST_F(DialogBaseTest, ModalDialogsLockTheSelectionWindow) {
    // Both windows have to be in the context before a dialog opens. Windows disables only the
    // dialog's owner by itself, so these fields are how the other window can be found and locked.
    program.frameWindow = owner;
    HWND selection = createOwner(700, 40, 200, 300);
    program.selectionWindow = selection;

    RecordingDialog overFrame(owner, 0);
    probeModalDialog([&] { return overFrame.doModal(); },
                     [&](HWND) {
                         EXPECT_FALSE(IsWindowEnabled(selection));
                         return IDOK;
                     });
    EXPECT_TRUE(IsWindowEnabled(selection));

    RecordingDialog overSelection(selection, 0);
    probeModalDialog([&] { return overSelection.doModal(); },
                     [&](HWND) {
                         // The roles are swapped: the dialog belongs to the selection window, and
                         // now the frame must be locked.
                         EXPECT_FALSE(IsWindowEnabled(owner));
                         return IDOK;
                     });
    // Both windows must be usable again once the dialog has gone, whichever of them owned it.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(IsWindowEnabled(selection));
    DestroyWindow(selection);
}

TEST_F(DialogBaseTest, DialogOverAChildOpensRelativeToIt) {
    HWND child = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 150, 100, 200, 150, owner,
                                 nullptr, nullptr, nullptr);
    // Opens a dialog over the given window and returns its distance from that window's client
    // origin. Equal distances for the owner and its child mean that the child's own position was
    // used.
    auto placement = [&](HWND over) {
        RecordingDialog dialog(over, 0);
        POINT offset{};
        probeModalDialog([&] { return dialog.doModal(); },
                         [&](HWND window) {
                             RECT rect = screenRect(window);
                             POINT origin = clientOrigin(over);
                             offset = {rect.left - origin.x, rect.top - origin.y};
                             return IDOK;
                         });
        return offset;
    };
    POINT overOwner = placement(owner);
    POINT overChild = placement(child);
    EXPECT_EQ(overChild.x, overOwner.x);
    EXPECT_EQ(overChild.y, overOwner.y);

    // Near the work area's corner the dialog is pushed back inside.
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The child starts 150 by 100 pixels into the owner, so fewer than 170 by 160 remain between
    // its corner and that of the work area.
    SetWindowPos(owner, nullptr, work.right - 320, work.bottom - 260, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    RecordingDialog dialog(child, 0);
    probeModalDialog([&] { return dialog.doModal(); },
                     [&](HWND window) {
                         RECT rect = screenRect(window);
                         EXPECT_LE(rect.right, work.right);
                         EXPECT_LE(rect.bottom, work.bottom);
                         return IDOK;
                     });
}

TEST(CommonDlgProc, PaintsWithTheDialogBackgroundWhenPreferred) {
    HDC dc = GetDC(nullptr);
    setDialogBackground(true, RGB(10, 20, 30));
    // The answer to a colour message is the brush itself, carried as an integer, so no window is
    // needed to test it.
    INT_PTR brush = commonDlgProc(nullptr, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_NE(brush, 0);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), dialogBackgroundBrush());
    // The DC's background colour has to match the brush, or text would stand on patches of another
    // colour.
    EXPECT_EQ(GetBkColor(dc), RGB(10, 20, 30));
    EXPECT_EQ(commonDlgProc(nullptr, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0), brush);

    // With the preference off the answer is 0 and the colour reads as grey, although another one
    // is passed in.
    setDialogBackground(false, RGB(10, 20, 30));
    EXPECT_EQ(commonDlgProc(nullptr, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), 0), 0);
    EXPECT_EQ(dialogBackgroundColour(), RGB(192, 192, 192));
    ReleaseDC(nullptr, dc);
}
