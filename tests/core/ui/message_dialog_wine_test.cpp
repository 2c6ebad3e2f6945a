/*
 * Opens the real message dialog with various type words and checks its buttons, default, focus,
 * icon, texts and layout. A probe running inside the modal loop copies the dialog's state into a
 * Seen value, then names the command or posts the key that ends it. The assertions follow after
 * the dialog has closed, working on that copy and on the returned answer. The fixture installs a
 * dialog host and a program context for the length of a test.
 */
#include "core/ui/message_dialog.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "resources/resource.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The order here does not matter, because look() sorts the visible buttons by position.
const int kButtonIds[] = {IDYES, IDNO, IDOK, IDCANCEL, IDC_HELP_BUTTON};

// A copy of what the dialog showed, needed because its controls cannot be queried once it has
// ended. Rectangles are in client coordinates.
struct Seen {
    std::vector<int> visible; // buttons shown, left to right
    int defaultId = 0;
    int focusId = 0;
    std::string caption;
    std::string text;
    HICON icon = nullptr;
    int height = 0;
    int clientWidth = 0;
    std::vector<RECT> buttonRects;
    RECT textRect{};
};

Seen look(HWND dialog) {
    Seen seen;
    // The left edge comes first in the pair, so the plain sort orders the buttons from left to
    // right.
    std::vector<std::pair<int, int>> shown;
    for (int id : kButtonIds) {
        if (controlVisible(dialog, id))
            shown.push_back({controlRect(dialog, id).left, id});
    }
    std::sort(shown.begin(), shown.end());
    for (auto [left, id] : shown) {
        seen.visible.push_back(id);
        seen.buttonRects.push_back(controlRect(dialog, id));
    }
    seen.defaultId = LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0));
    // GetFocus knows just the calling thread's windows; it works here because the probe runs on
    // the dialog's own thread.
    seen.focusId = GetDlgCtrlID(GetFocus());
    char text[1024] = "";
    GetWindowTextA(dialog, text, sizeof text);
    seen.caption = text;
    GetDlgItemTextA(dialog, IDC_MESSAGE_TEXT, text, sizeof text);
    seen.text = text;
    seen.icon =
        reinterpret_cast<HICON>(SendDlgItemMessageA(dialog, IDC_MESSAGE_ICON, STM_GETICON, 0, 0));
    RECT rect;
    GetWindowRect(dialog, &rect);
    // The height includes the window frame, which is harmless when comparing two dialogs. The
    // width is taken from the client area instead, to be in the same coordinates as the buttons.
    seen.height = rect.bottom - rect.top;
    GetClientRect(dialog, &rect);
    seen.clientWidth = rect.right;
    seen.textRect = controlRect(dialog, IDC_MESSAGE_TEXT);
    return seen;
}

class MessageDialogTest : public testing::Test {
  protected:
    // Shows the message; the dialog is read and answered with its default
    // button, or with the given command.
    int show(const std::string& text, unsigned type, unsigned helpContext = 0, int command = -1) {
        return static_cast<int>(probeModalDialog(
            [&] { return runMessageDialogHelp(nullptr, text, "Test", type, helpContext); },
            [&](HWND dialog) {
                // Each call overwrites the fixture's copy, so a test comparing two dialogs must
                // save the first one.
                seen = look(dialog);
                return command == -1 ? seen.defaultId : command;
            }));
    }

    Seen seen;

  private:
    ScopedProgramContext program_;
    // The installation points at the host, so the host is declared first and destroyed last.
    MessageDialogHost host_;
    const HostInstallation installed_{&host_};
};

// Checks that the buttons share one top edge, stand 16 pixels apart and leave equal margins. An
// odd remainder cannot be split evenly, so the margins may differ by 1.
void expectCentredRow(const Seen& seen) {
    ASSERT_FALSE(seen.buttonRects.empty());
    for (std::size_t i = 1; i < seen.buttonRects.size(); ++i) {
        EXPECT_EQ(seen.buttonRects[i].top, seen.buttonRects[0].top);
        EXPECT_EQ(seen.buttonRects[i].left, seen.buttonRects[i - 1].right + 16);
    }
    int leftMargin = seen.buttonRects.front().left;
    int rightMargin = seen.clientWidth - seen.buttonRects.back().right;
    EXPECT_LE(std::abs(leftMargin - rightMargin), 1);
}

} // namespace

TEST_F(MessageDialogTest, ButtonsDefaultAndIconFollowTheTypeWord) {
    struct Case {
        unsigned type;
        std::vector<int> visible;
        int defaultId;
        const char* icon;
    };
    // The lowest hex digit picks the buttons, the next the icon and the third the default button.
    // For 0x133 that is Yes, No and Cancel, the exclamation icon, and the second button, No. The
    // rows 0x00 and 0x15 show the fallbacks: no icon digit gives the asterisk, and button digit 5
    // gives a lone OK.
    const Case cases[] = {
        {0x00, {IDOK}, IDOK, IDI_ASTERISK},
        {0x15, {IDOK}, IDOK, IDI_HAND},
        {0x31, {IDOK, IDCANCEL}, IDOK, IDI_EXCLAMATION},
        {0x141, {IDOK, IDCANCEL}, IDCANCEL, IDI_ASTERISK},
        {0x23, {IDYES, IDNO, IDCANCEL}, IDYES, IDI_QUESTION},
        {0x133, {IDYES, IDNO, IDCANCEL}, IDNO, IDI_EXCLAMATION},
        {0x233, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDI_EXCLAMATION},
        {0x24, {IDYES, IDNO}, IDYES, IDI_QUESTION},
        {0x224, {IDYES, IDNO}, IDNO, IDI_QUESTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.type);
        EXPECT_EQ(show("Go on?", c.type), c.defaultId);
        EXPECT_EQ(seen.visible, c.visible);
        EXPECT_EQ(seen.defaultId, c.defaultId);
        EXPECT_EQ(seen.focusId, c.defaultId);
        // System icons are shared, so loading one again gives the same handle and the handles can
        // be compared.
        EXPECT_EQ(seen.icon, LoadIconA(nullptr, c.icon));
        EXPECT_EQ(seen.text, "Go on?");
        EXPECT_EQ(seen.caption, "Test");
        expectCentredRow(seen);
    }
}

TEST_F(MessageDialogTest, LongTextGrowsTheDialogAndMovesTheRowDown) {
    show("Short.", 0x33);
    Seen shortText = seen;
    std::string longText;
    for (int i = 0; i < 12; ++i)
        longText += "This sentence makes the message long enough to need many lines. ";
    show(longText, 0x33);
    // The added height must go entirely to the text: the button row moves down by this amount and
    // the text control grows by the same amount.
    int growth = seen.height - shortText.height;
    EXPECT_GT(growth, 40);
    EXPECT_EQ(seen.buttonRects[0].top - shortText.buttonRects[0].top, growth);
    EXPECT_LE(seen.textRect.bottom, seen.buttonRects[0].top);
    EXPECT_EQ(seen.textRect.bottom - seen.textRect.top,
              shortText.textRect.bottom - shortText.textRect.top + growth);
    expectCentredRow(seen);
}

TEST_F(MessageDialogTest, HelpContextAddsHelpLastInTheRow) {
    // A nonzero help context adds the Help button without changing the default, so the answer is
    // still Yes.
    EXPECT_EQ(show("With help", 0x24, 17), IDYES);
    EXPECT_EQ(seen.visible, (std::vector<int>{IDYES, IDNO, IDC_HELP_BUTTON}));
    expectCentredRow(seen);
    show("Without help", 0x24);
    EXPECT_EQ(seen.visible, (std::vector<int>{IDYES, IDNO}));
}

TEST_F(MessageDialogTest, KeysAnswerWithDefaultAndCancel) {
    // The key is posted, not sent, so that it passes through the dialog's message loop, where
    // Enter and Esc are translated. Returning 0 keeps the probe from posting a command, which
    // leaves the key alone to end the dialog.
    auto pressKey = [](HWND dialog, WPARAM key) {
        PostMessageA(GetFocus() ? GetFocus() : dialog, WM_KEYDOWN, key, 0);
        return 0;
    };
    // Enter takes the default button even when it is not the first one.
    EXPECT_EQ(probeModalDialog([] { return runMessageDialog(nullptr, "Enter", "", 0x223); },
                               [&](HWND dialog) { return pressKey(dialog, VK_RETURN); }),
              IDCANCEL);
    // In 0x124 the third digit selects the second button of Yes and No, so Enter answers No.
    EXPECT_EQ(probeModalDialog([] { return runMessageDialog(nullptr, "Enter", "", 0x124); },
                               [&](HWND dialog) { return pressKey(dialog, VK_RETURN); }),
              IDNO);
    // Esc cancels even without a Cancel button.
    EXPECT_EQ(probeModalDialog([] { return runMessageDialog(nullptr, "Esc", "", 0x40); },
                               [&](HWND dialog) { return pressKey(dialog, VK_ESCAPE); }),
              IDCANCEL);
}

TEST_F(MessageDialogTest, EntryPointsSetCaptionAndIcon) {
    probeModalDialog([] { return showMessage("Plain %d", 7); },
                     [&](HWND dialog) {
                         seen = look(dialog);
                         return IDOK;
                     });
    EXPECT_EQ(seen.caption, "");
    EXPECT_EQ(seen.text, "Plain 7");
    EXPECT_EQ(seen.icon, LoadIconA(nullptr, IDI_ASTERISK));

    // No caption is passed here, so "Error" has to come from the call itself, and the text from
    // the string resource.
    int answer = static_cast<int>(
        probeModalDialog([] { return showMessageId(0x10, IDS_INSUFFICIENT_MEMORY); },
                         [&](HWND dialog) {
                             seen = look(dialog);
                             return IDOK;
                         }));
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_EQ(seen.text, "Insufficient memory.");
}

TEST_F(MessageDialogTest, SuppressedMessagesOpenNothing) {
    // No probe is armed because no dialog should open. Suppression outlasts the call, so it is
    // switched off again before the check that nothing is open.
    setMessagesSuppressed(true);
    EXPECT_EQ(runMessageDialog(nullptr, "Hidden", "", 0), kAnswerNone);
    setMessagesSuppressed(false);
    EXPECT_EQ(findOpenDialog(), nullptr);
}
