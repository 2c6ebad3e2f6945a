// The kind chooser of new options and the value type and check expression
// dialogs of the full option editor, driven as the user would drive them.

#include "tests/core/ui/dialog_probe.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"
#include "valuation/option_edit_buffer.h"
#include "valuation/ui/new_option_dialog.h"
#include "valuation/ui/option_value_type_dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The message is sent, not posted, so the dialog has handled the click by the time this returns
// and the next line can check the result.
void click(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

bool enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// The buffer starts zeroed, so a control without text gives an empty string; text beyond 511
// characters is cut.
std::string text(HWND dialog, int id) {
    char buffer[512] = {};
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    return buffer;
}

TEST(NewOptionDialog, AFolderNeedsItsNameAndListCanBeRuledOut) {
    OptionEditBuffer buffer;
    // Starts as true so that the check after the dialog also fails if the callback never ran.
    bool okWithoutName = true;
    EXPECT_EQ(probeModalDialog([&] { return runNewOptionDialog(nullptr, buffer, true); },
                               [&](HWND dialog) {
                                   EXPECT_EQ(buffer.kind, 56); // Expression first
                                   click(dialog, 108);
                                   okWithoutName = enabled(dialog, IDOK);
                                   // Setting the name must be enough to bring OK back; nothing is
                                   // clicked between this and the check.
                                   SetDlgItemTextA(dialog, 110, "Magery");
                                   EXPECT_TRUE(enabled(dialog, IDOK));
                                   return IDOK;
                               }),
              1);
    EXPECT_FALSE(okWithoutName);
    EXPECT_EQ(buffer.kind, kOptionKindFolder);
    EXPECT_EQ(buffer.name, "Magery");

    OptionEditBuffer noFolders;
    // A negative kind passed in names the kind that is not on offer. The same field then returns
    // the choice, here 121.
    noFolders.kind = -kOptionKindFolder;
    EXPECT_EQ(probeModalDialog([&] { return runNewOptionDialog(nullptr, noFolders, true); },
                               [&](HWND dialog) {
                                   EXPECT_FALSE(enabled(dialog, 108));
                                   // Unlike a folder, this kind is accepted with OK while its name
                                   // is still empty.
                                   click(dialog, 112); // distributed level
                                   return IDOK;
                               }),
              1);
    EXPECT_EQ(noFolders.kind, 121);
    EXPECT_EQ(noFolders.name, "");
}

TEST(OptionValueTypeDialog, EntriesSplitWhenSelectedAndMoveInTheList) {
    OptionEditBuffer buffer;
    // The number after "?:" is the selected entry, counted from 1, and each entry is a label and a
    // value split by a comma. Here Light is selected.
    buffer.value = "?:1;Light, 1;Heavy, 3";
    std::string label, value;
    bool upOnFirst = true;
    EXPECT_EQ(probeModalDialog([&] { return runOptionValueTypeDialog(nullptr, buffer); },
                               [&](HWND dialog) {
                                   // Label and value are read before the move, so they show the
                                   // entry selected on opening.
                                   label = text(dialog, 110);
                                   value = text(dialog, 109);
                                   upOnFirst = enabled(dialog, 106);
                                   click(dialog, 107); // Down: Light goes last
                                   // With two entries one step puts Light last, so Down has
                                   // nowhere left to go. The selection follows the entry, which
                                   // turns "?:1" into "?:2".
                                   EXPECT_FALSE(enabled(dialog, 107));
                                   EXPECT_FALSE(enabled(dialog, 120)); // plain text off
                                   return IDOK;
                               }),
              1);
    EXPECT_EQ(label, "Light");
    EXPECT_EQ(value, "1");
    EXPECT_FALSE(upOnFirst);
    EXPECT_EQ(buffer.value, "?:2;Heavy, 3;Light, 1");
}

TEST(OptionValueTypeDialog, CheckExpressionIsStoredWithItsReferenceMark) {
    OptionEditBuffer buffer;
    buffer.value = "Fast";
    probeModalDialog([&] { return runOptionValueTypeDialog(nullptr, buffer); },
                     [&](HWND dialog) {
                         EXPECT_EQ(text(dialog, 120), "Fast");
                         probeModalDialog(
                             [&] {
                                 // Sending the button's command blocks until the check dialog
                                 // closes, so the inner probe drives that dialog while the outer
                                 // one stays open.
                                 SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(128, BN_CLICKED), 0);
                                 return INT_PTR{0};
                             },
                             [&](HWND check) {
                                 SetDlgItemTextA(check, 101, "o>0");
                                 SetDlgItemTextA(check, 102, "Must be positive");
                                 click(check, 115);
                                 return IDOK;
                             });
                         return IDCANCEL;
                     });
    // The check dialog's own OK has already written to the buffer, so cancelling the outer dialog
    // does not take the check back. Expression and message are joined by a semicolon.
    EXPECT_EQ(buffer.check, "?!o>0;Must be positive");
    EXPECT_EQ(buffer.value, "Fast"); // the value type dialog was cancelled
}

} // namespace
