// Text Properties under Wine: the style shown as measurements, tab stops
// set and cleared through the list, refusals that keep the dialog open and
// a style changed only when the dialog is confirmed.
#include "dialogs/ui/text_properties_dialog.h"

#include "core/preferences.h"
#include "resources/text_properties_ids.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds a style with known values and opens the dialog on it. Each test works through a probe that
// acts on the open dialog, then checks what was written back to `style`.
class TextPropertiesDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        // With this setting the dialog shows inches and reads a number without a unit as inches.
        preferences().measure = 1;
        style.justification = kJustifyRight;
        // Positions are stored at 1440 to the inch, so 720 is half an inch and the left indent of
        // 1440 a full one.
        style.firstIndent = 720;
        style.leftIndent = 1440;
        // Zero is a special value here: the dialog shows a line height of 0 as "Auto" and 0
        // columns as "1".
        style.lineHeight = 0;
        style.columns = 0;
        style.columnSpacing = 360;
        style.tabStops = {{1440, kTabRight}, {2880, kTabDecimal}};
    }
    // The preferences are shared by the whole program, so the unit must not carry over into other
    // tests.
    void TearDown() override { preferences().measure = -1; }

    // Runs the dialog; the probe's command ends it.
    int run(const std::function<int(HWND)>& probe) {
        // The result is that of editTextProperties: 1 when the probe ends the dialog with IDOK, 0
        // when it ends it with IDCANCEL.
        return static_cast<int>(
            probeModalDialog([&] { return INT_PTR(editTextProperties(nullptr, style)); }, probe));
    }

    static std::string text(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }
    static LRESULT selection(HWND dialog, int id) {
        return SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    }
    static bool enabled(HWND dialog, int id) {
        return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
    }
    // Types a position and presses Set. SendMessageA returns only after the command has been
    // handled, so the next line of a probe already sees the new list or the refusal.
    static void typeStop(HWND dialog, const char* position) {
        SetDlgItemTextA(dialog, IDC_TEXTPROP_TAB_STOPS, position);
        SendMessageA(dialog, WM_COMMAND, IDC_TEXTPROP_SET, 0);
    }

    ScopedProgramContext context;
    MessageRecorder messages;
    TextStyle style;
};

TEST_F(TextPropertiesDialogTest, OpensOnTheStyleInTheUsersUnit) {
    std::string shown[6];
    // The starting values differ from the expected ones, so a probe that never ran cannot pass.
    LRESULT alignment = -1, orientation = -1, stopsKind = 0;
    bool clearEnabled = false;
    EXPECT_EQ(0, run([&](HWND dialog) {
                  shown[0] = text(dialog, IDC_TEXTPROP_FIRST_INDENT);
                  shown[1] = text(dialog, IDC_TEXTPROP_LEFT_INDENT);
                  shown[2] = text(dialog, IDC_TEXTPROP_LINE_HEIGHT);
                  shown[3] = text(dialog, IDC_TEXTPROP_COLUMNS);
                  shown[4] = text(dialog, IDC_TEXTPROP_COLUMN_SPACING);
                  shown[5] = text(dialog, IDC_TEXTPROP_DEFAULT_TAB);
                  alignment = selection(dialog, IDC_TEXTPROP_ALIGNMENT);
                  orientation = selection(dialog, IDC_TEXTPROP_ORIENTATION);
                  stopsKind = IsDlgButtonChecked(dialog, IDC_TEXTPROP_TAB_RIGHT);
                  clearEnabled = enabled(dialog, IDC_TEXTPROP_CLEAR);
                  return IDCANCEL;
              }));
    EXPECT_EQ("0.5in", shown[0]);
    EXPECT_EQ("1in", shown[1]);
    EXPECT_EQ("Auto", shown[2]);
    EXPECT_EQ("1", shown[3]);
    EXPECT_EQ("0.25in", shown[4]);
    EXPECT_EQ("0in", shown[5]);
    // The list index is compared with the constant directly, so the order of the alignment list
    // must follow the values of the justification constants.
    EXPECT_EQ(kJustifyRight, alignment);
    EXPECT_EQ(0, orientation);
    EXPECT_EQ(BST_CHECKED, stopsKind) << "the first stop's kind";
    EXPECT_TRUE(clearEnabled);
    // The field showed "1", yet the stored 0 remains, so opening and cancelling does not write the
    // displayed value back.
    EXPECT_EQ(0, style.columns) << "cancelled: the style is as it was";
}

TEST_F(TextPropertiesDialogTest, TabStopsAreSetInOrderChangedAndCleared) {
    std::vector<std::string> lines;
    bool buttonsAfterClearAll = true;
    EXPECT_EQ(1, run([&](HWND dialog) {
                  // Read as 0.5in, this adds a third stop ahead of the two existing ones. It is
                  // also the stop that is cleared below.
                  typeStop(dialog, "0.5");
                  SendMessageA(dialog, WM_COMMAND, IDC_TEXTPROP_TAB_CENTRED, 0);
                  typeStop(dialog, "2 in"); // the existing stop takes the new kind
                  // CB_SETCURSEL sends no notification to the dialog, so Clear has to act on the
                  // list's current selection, here the 0.5in stop at index 0.
                  SendDlgItemMessageA(dialog, IDC_TEXTPROP_TAB_STOPS, CB_SETCURSEL, 0, 0);
                  SendMessageA(dialog, WM_COMMAND, IDC_TEXTPROP_CLEAR, 0);
                  // 3.81 / 2.54 is 1.5 inches, stored as 2160. The stop lands between 1in and 2in
                  // although it was entered last.
                  typeStop(dialog, "3.81cm");
                  // The lines are read before the dialog closes, to check the order and the text
                  // the user sees.
                  for (LRESULT i = 0;
                       i < SendDlgItemMessageA(dialog, IDC_TEXTPROP_TAB_STOPS, CB_GETCOUNT, 0, 0);
                       ++i) {
                      char line[64] = "";
                      SendDlgItemMessageA(dialog, IDC_TEXTPROP_TAB_STOPS, CB_GETLBTEXT,
                                          static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
                      lines.push_back(line);
                  }
                  return IDOK;
              }));
    EXPECT_EQ((std::vector<std::string>{"1in", "1.5in", "2in"}), lines);
    ASSERT_EQ(3u, style.tabStops.size());
    EXPECT_EQ(1440, style.tabStops[0].position);
    EXPECT_EQ(2160, style.tabStops[1].position);
    // Clearing 0.5in leaves the 1in stop selected, and its right kind replaces the centred one
    // chosen earlier; the new stop takes that.
    EXPECT_EQ(kTabRight, style.tabStops[1].kind) << "the kind of the stop selected after Clear";
    EXPECT_EQ(kTabCentre, style.tabStops[2].kind) << "changed, not added";

    // The second run opens on the style saved by the first, so Clear All has three stops to
    // remove.
    EXPECT_EQ(1, run([&](HWND dialog) {
                  SendMessageA(dialog, WM_COMMAND, IDC_TEXTPROP_CLEAR_ALL, 0);
                  // Joined with "or", so the expectation of false requires both buttons to be
                  // disabled. Clear All empties the position field as well, leaving Set nothing to
                  // add.
                  buttonsAfterClearAll =
                      enabled(dialog, IDC_TEXTPROP_CLEAR) || enabled(dialog, IDC_TEXTPROP_SET);
                  return IDOK;
              }));
    EXPECT_FALSE(buttonsAfterClearAll);
    EXPECT_TRUE(style.tabStops.empty());
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(TextPropertiesDialogTest, ARefusalKeepsTheDialogOpenUntilTheFieldIsRight) {
    bool openAfterRefusal = false;
    EXPECT_EQ(1, run([&](HWND dialog) {
                  SetDlgItemTextA(dialog, IDC_TEXTPROP_COLUMNS, "2");
                  SetDlgItemTextA(dialog, IDC_TEXTPROP_LEFT_INDENT, "-1cm");
                  // Sent from inside the probe and not returned by it, so the dialog handles the
                  // confirmation while the probe can still look at the result.
                  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                  openAfterRefusal = IsWindow(dialog) && IsWindowVisible(dialog);
                  // "in" is an accepted unit but "inch" is not, so this gives the second message
                  // and adds no stop.
                  typeStop(dialog, "1 inch");
                  SetDlgItemTextA(dialog, IDC_TEXTPROP_LEFT_INDENT, "1cm");
                  SetDlgItemTextA(dialog, IDC_TEXTPROP_LINE_HEIGHT, "14pt");
                  SendDlgItemMessageA(dialog, IDC_TEXTPROP_ORIENTATION, CB_SETCURSEL, 2, 0);
                  SendDlgItemMessageA(dialog, IDC_TEXTPROP_ALIGNMENT, CB_SETCURSEL, kJustifyFull,
                                      0);
                  CheckDlgButton(dialog, IDC_TEXTPROP_WRAP_TABS, BST_CHECKED);
                  return IDOK;
              }));
    EXPECT_TRUE(openAfterRefusal);
    // The whole list is compared: one message for each refusal, in order, and none from the final
    // confirmation.
    EXPECT_EQ((std::vector<std::string>{"Left indent must be zero or greater.",
                                        "Invalid measurement: 1 inch"}),
              messages.texts());
    // Typed before the refusal, so the refused confirmation did not reset the other fields.
    EXPECT_EQ(2, style.columns);
    // 1440 / 2.54 is 566.9, rounded to 567.
    EXPECT_EQ(567, style.leftIndent);
    // A point is 20 units, so 14pt gives 280.
    EXPECT_EQ(280, style.lineHeight);
    // The third entry of the orientation list, index 2, is stored as the angle 1800.
    EXPECT_EQ(1800, style.angle);
    EXPECT_EQ(kJustifyFull, style.justification);
    EXPECT_EQ(kParagraphWrapTabs, style.paragraphFlags);
    EXPECT_EQ(2u, style.tabStops.size()) << "the refused stop was not added";
}

} // namespace
