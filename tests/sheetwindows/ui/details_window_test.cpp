/*
 * Runs a sheet's details window in the frame: its text, format bar, menu and keys, dialogs and
 * layout. Text lives in a rich-edit control and passes to the sheet's detailsText when the sheet
 * is saved, when an edited details window closes, or when keepDetailsText is called, so checks on
 * that text come after one of these. Formatting is applied by bar, menu or dialog and read back
 * from the control itself, while the bar and menu are checked to follow the selection. Lengths in
 * these formats are twips: 20 to a point, 1440 to an inch.
 */
#include "core/preferences.h"
#include "dialogs/ui/sheet_window_state.h"
#include "filters/ui/text_editor_base.h"
#include "resources/resource.h"
#include "resources/shell_tools_ids.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/details_format_bar.h"
#include "sheetwindows/ui/details_popup.h"
#include "sheetwindows/ui/details_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_save.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/tips_window.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sample_character_copy_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <commctrl.h>
#include <richedit.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Looks the windows up again on each call instead of keeping handles, because the tests close and
// reopen the details window and a stored handle would go stale.
class DetailsWindowTest : public SampleCharacterCopyTest {
  protected:
    DetailsWindowTest() : SampleCharacterCopyTest("vell-details-test.chr") {}

    HWND details() const { return detailsWindowOf(*sheet); }
    // Makes the details window the one the frame's commands go to.
    void activateDetails() {
        SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(details()), 0);
        pumpMessages();
    }
    HWND control() const { return GetDlgItem(details(), kTextEditorControlId); }

    // A bar control's notification, as a click or a choice sends it.
    void barCommand(int id, int code = BN_CLICKED) {
        // The high word of wParam is the notification code and lParam the control's handle, the
        // form a real control uses.
        SendMessageA(details(), WM_COMMAND, MAKEWPARAM(id, code),
                     reinterpret_cast<LPARAM>(GetDlgItem(details(), id)));
        pumpMessages();
    }
    void select(int from, int to) {
        // EM_SETSEL counts characters from 0 and leaves out the end position, so 0 to 6 covers the
        // six letters of Tamsin.
        SendMessageA(control(), EM_SETSEL, from, to);
        pumpMessages();
    }
    CHARFORMAT2A selectionFormat() {
        CHARFORMAT2A format{};
        // The size tells the control which version of the structure it is filling; it must be set
        // before the message.
        format.cbSize = sizeof format;
        SendMessageA(control(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    }
    PARAFORMAT2 paragraphFormat() {
        PARAFORMAT2 format{};
        format.cbSize = sizeof format;
        SendMessageA(control(), EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
        return format;
    }
    bool pressed(int id) {
        return SendDlgItemMessageA(details(), id, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    std::string barText(int id) { return windowText(GetDlgItem(details(), id)); }
};

TEST_F(DetailsWindowTest, DetailsOpenAsSavedAreEditedAndKeptWithTheSheet) {
    ASSERT_NE(details(), nullptr) << "she was saved with her details open";
    EXPECT_EQ(windowClassName(details()), kDetailsWindowClass);
    EXPECT_EQ(windowText(details()), "vell-details-test.chr: Details");
    EXPECT_EQ(windowText(control()), "Tamsin keeps a journal of every river she crosses.");
    // Opening the window and loading its text must not count as an edit.
    EXPECT_FALSE(sheet->flags & kSheetModified);

    // Puts the caret at the end, so the next message appends instead of replacing text.
    SendMessageA(control(), EM_SETSEL, -1, -1);
    SendMessageA(control(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(" Forty so far."));
    pumpMessages();
    EXPECT_TRUE(sheet->flags & kSheetModified);

    // Saving takes the open window's text.
    ASSERT_TRUE(saveCharsheet(sheetWindow, *sheet, false));
    ASSERT_TRUE(sheet->detailsText.has_value());
    EXPECT_NE(sheet->detailsText->find("Forty so far."), std::string::npos);
    // The sheet was just saved, so closing it here and opening the copy again reads the text back
    // from the file.
    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(sheetWindow), 0);
    pumpMessages();

    openCopy();
    ASSERT_NE(details(), nullptr);
    EXPECT_EQ(windowText(control()),
              "Tamsin keeps a journal of every river she crosses. Forty so far.");

    // Closed, the window leaves its text with the sheet, and Details opens it again.
    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(details()), 0);
    pumpMessages();
    EXPECT_EQ(details(), nullptr);
    EXPECT_FALSE(sheet->flags & kSheetDetailsOpen);
    command(IDM_DETAILS);
    ASSERT_NE(details(), nullptr);
    EXPECT_NE(windowText(control()).find("Forty so far."), std::string::npos);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// A rich-edit control whose text cannot be written out, as when memory runs
// out halfway.
WNDPROC richEditProc = nullptr;
// Stands in for the control's window procedure: it fails EM_STREAMOUT alone and hands everything
// else on, so the control otherwise works as usual.
LRESULT CALLBACK failingStreamOut(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == EM_STREAMOUT) {
        // A nonzero dwError is how a stream operation reports failure to its caller.
        reinterpret_cast<EDITSTREAM*>(lParam)->dwError = 1;
        return 0;
    }
    return CallWindowProcA(richEditProc, control, message, wParam, lParam);
}

TEST_F(DetailsWindowTest, TextThatCannotBeKeptIsReportedAndTheOldDetailsStay) {
    ASSERT_NE(details(), nullptr);
    const std::optional<std::string> before = sheet->detailsText;
    SendMessageA(control(), EM_SETSEL, -1, -1);
    SendMessageA(control(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(" Lost?"));
    pumpMessages();
    // The procedure replaced is kept in richEditProc, where failingStreamOut finds it for the
    // messages it passes on.
    richEditProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(failingStreamOut)));
    messages.clear();
    keepDetailsText(*sheet);
    // Undone before the checks, so that closing the window later uses the control's own procedure
    // again.
    SetWindowLongPtrA(control(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(richEditProc));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Unable to keep text."});
    EXPECT_EQ(sheet->detailsText, before);
}

TEST_F(DetailsWindowTest, FormatBarAppliesToTheSelectionAndFollowsIt) {
    ASSERT_NE(details(), nullptr);
    select(0, 6); // Tamsin
    barCommand(IDM_BOLD);
    EXPECT_TRUE(selectionFormat().dwEffects & CFE_BOLD);
    EXPECT_TRUE(pressed(IDM_BOLD));
    EXPECT_TRUE(sheet->flags & kSheetModified);
    barCommand(IDM_UNDERLINE);
    barCommand(IDM_BOLD);
    // The buttons toggle: bold went on, underline went on, bold went off, so underline alone is
    // left.
    EXPECT_EQ(selectionFormat().dwEffects & (CFE_BOLD | CFE_UNDERLINE), DWORD{CFE_UNDERLINE});

    // The size chosen from the list; a typed size of 0 puts the shown one back.
    HWND sizeBox = GetDlgItem(details(), IDM_FONT_SIZE_OTHER);
    // The search starts at -1, before the first entry, and wants the whole text 18, not a prefix.
    // CB_SETCURSEL sends no CBN_SELCHANGE, so barCommand sends it afterwards.
    SendMessageA(sizeBox, CB_SETCURSEL,
                 SendMessageA(sizeBox, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>("18")),
                 0);
    barCommand(IDM_FONT_SIZE_OTHER, CBN_SELCHANGE);
    // 18 points are 18 * 20 = 360 twips.
    EXPECT_EQ(selectionFormat().yHeight, 360);
    SetWindowTextA(sizeBox, "0");
    // Stands for the user confirming typed text; wParam says which box.
    SendMessageA(details(), kMsgFormatBoxConfirmed, IDM_FONT_SIZE_OTHER, 0);
    EXPECT_EQ(barText(IDM_FONT_SIZE_OTHER), "18");
    EXPECT_EQ(selectionFormat().yHeight, 360);

    SetWindowTextA(GetDlgItem(details(), IDM_FONT_FACE), "Arial");
    SendMessageA(details(), kMsgFormatBoxConfirmed, IDM_FONT_FACE, 0);
    EXPECT_STREQ(selectionFormat().szFaceName, "Arial");

    // Moving the selection to plain text releases the buttons and shows its size.
    select(20, 25);
    EXPECT_FALSE(pressed(IDM_UNDERLINE));
    EXPECT_NE(barText(IDM_FONT_SIZE_OTHER), "18");
    select(0, 6);
    EXPECT_TRUE(pressed(IDM_UNDERLINE));
    EXPECT_EQ(barText(IDM_FONT_SIZE_OTHER), "18");
    EXPECT_EQ(barText(IDM_FONT_FACE), "Arial");

    barCommand(IDM_ALIGN_CENTER);
    EXPECT_EQ(paragraphFormat().wAlignment, PFA_CENTER);
    EXPECT_TRUE(pressed(IDM_ALIGN_CENTER));
    EXPECT_FALSE(pressed(IDM_ALIGN_LEFT));
    barCommand(IDM_BULLETS);
    EXPECT_EQ(paragraphFormat().wNumbering, PFN_BULLET);
    EXPECT_TRUE(pressed(IDM_BULLETS));
    barCommand(IDM_BULLETS);
    EXPECT_EQ(paragraphFormat().wNumbering, 0);

    // A button and the paragraph's indents after it. The first number is where the first line
    // starts, the second how far the following lines lie from it, negative when they start further
    // left.
    struct IndentCase {
        int id;
        LONG startIndent;
        LONG offset;
    };
    // The rows run on from one another without a reset, in steps of 360, a quarter inch, so their
    // order matters. After the fourth row the first line is at 360 and the following ones at 720.
    // The sixth puts the following lines at 360 - 360 = 0; the last cannot move them below 0, so
    // the first line goes to 720 and -720 keeps the rest at 0.
    const IndentCase indents[] = {
        {IDM_INCREASE_INDENT, 360, 0},
        {IDM_INCREASE_INDENT, 720, 0},
        {IDM_INCREASE_EXDENT, 360, 0},
        {IDM_FIRST_LINE_EXDENT, 360, 360},
        {IDM_FIRST_LINE_INDENT, 360, 0},
        // The following lines would start left of the margin: the first moves in.
        {IDM_FIRST_LINE_INDENT, 360, -360},
        {IDM_FIRST_LINE_INDENT, 720, -720},
    };
    for (const IndentCase& indent : indents) {
        barCommand(indent.id);
        const PARAFORMAT2 format = paragraphFormat();
        EXPECT_EQ(format.dxStartIndent, indent.startIndent) << indent.id;
        EXPECT_EQ(format.dxOffset, indent.offset) << indent.id;
    }

    // The formats go out with the text.
    keepDetailsText(*sheet);
    ASSERT_TRUE(sheet->detailsText.has_value());
    EXPECT_NE(sheet->detailsText->find("\\ul"), std::string::npos);
    EXPECT_NE(sheet->detailsText->find("Arial"), std::string::npos);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(DetailsWindowTest, EmptyDetailsStartInTimesTwelveAndCloseUnchanged) {
    // The window has to go first: closing it could hand its text to the sheet after the reset.
    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(details()), 0);
    pumpMessages();
    sheet->detailsText.reset();
    sheet->flags &= ~kSheetModified;
    command(IDM_DETAILS);
    ASSERT_NE(details(), nullptr);
    EXPECT_STREQ(selectionFormat().szFaceName, "Times New Roman");
    EXPECT_EQ(selectionFormat().yHeight, 240);
    EXPECT_EQ(barText(IDM_FONT_FACE), "Times New Roman");
    EXPECT_EQ(barText(IDM_FONT_SIZE_OTHER), "12");
    EXPECT_TRUE(pressed(IDM_ALIGN_LEFT));
    EXPECT_GT(SendDlgItemMessageA(details(), IDM_FONT_FACE, CB_GETCOUNT, 0, 0), 0);

    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(details()), 0);
    pumpMessages();
    // Opening and closing without an edit must leave no details, not even an empty RTF document.
    EXPECT_FALSE(sheet->detailsText.has_value());
    EXPECT_FALSE(sheet->flags & kSheetModified);
}

// The command the table gives the key with the modifiers (FCONTROL, FSHIFT).
int acceleratorCommand(HACCEL table, WORD key, BYTE modifiers) {
    // Called with no buffer, the function returns the number of entries, which sizes the vector.
    std::vector<ACCEL> entries(static_cast<size_t>(CopyAcceleratorTableA(table, nullptr, 0)));
    CopyAcceleratorTableA(table, entries.data(), static_cast<int>(entries.size()));
    // FNOINVERT only affects menu highlighting, so it is masked off; the other bits must match
    // exactly, or Ctrl+P could be taken for Ctrl+Shift+P.
    for (const ACCEL& entry : entries)
        if (entry.key == key && (entry.fVirt & ~FNOINVERT) == (FVIRTKEY | modifiers))
            return entry.cmd;
    return 0;
}

bool checked(HMENU menu, int id) {
    return (GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_CHECKED) != 0;
}

TEST_F(DetailsWindowTest, FormatMenuAndKeysComeWithTheWindowAndShowTheSelection) {
    ASSERT_NE(details(), nullptr);
    // Starts with the sheet window active, so the menu seen later is known to come from activating
    // the details.
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(sheetWindow), 0);
    pumpMessages();
    EXPECT_NE(GetMenu(frame), shell.menus.richEdit.menu.get());
    // Opened before the switch, to see an open tips window change along with the menu.
    openTipsWindow();
    activateDetails();
    HMENU menu = GetMenu(frame);
    ASSERT_EQ(menu, shell.menus.richEdit.menu.get());
    EXPECT_EQ(shell.currentAccelerators, shell.accelerators.richEdit);
    EXPECT_EQ(acceleratorCommand(shell.currentAccelerators, 'P', FCONTROL | FSHIFT), IDM_PARAGRAPH);
    EXPECT_EQ(acceleratorCommand(shell.currentAccelerators, VK_SPACE, FCONTROL), IDM_PLAIN);
    // The expected text is loaded rather than written out, so a new wording does not break the
    // test.
    std::string tip;
    ASSERT_TRUE(loadTipText(1, tip));
    EXPECT_EQ(windowText(GetDlgItem(tipsWindow(), IDC_TIP_TEXT)), tip);
    EXPECT_EQ(currentTipHelpContext(), 111);
    closeTipWindow();
    // The sheet's dialogs and lists are in the Data menu here too.
    EXPECT_GT(GetMenuItemCount(GetSubMenu(menu, 3)), 1);

    select(0, 6);
    command(IDM_BOLD);
    command(IDM_ALIGN_CENTER);
    // Windows sends WM_INITMENU when a menu is about to open. Nobody opens it here, so the test
    // sends the message itself to have the check marks brought up to date.
    SendMessageA(frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_TRUE(checked(menu, IDM_BOLD));
    EXPECT_FALSE(checked(menu, IDM_PLAIN));
    EXPECT_FALSE(checked(menu, IDM_ITALIC));
    EXPECT_TRUE(checked(menu, IDM_ALIGN_CENTER));
    EXPECT_FALSE(checked(menu, IDM_ALIGN_LEFT));
    EXPECT_TRUE(enabled(IDM_PARAGRAPH));
    EXPECT_TRUE(enabled(IDM_COPY)) << "nothing selected copies the line";

    command(IDM_PLAIN);
    SendMessageA(frame, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    EXPECT_TRUE(checked(menu, IDM_PLAIN));
    EXPECT_FALSE(checked(menu, IDM_BOLD));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(DetailsWindowTest, ParagraphDialogShowsInchesAndSetsTheParagraphs) {
    ASSERT_NE(details(), nullptr);
    activateDetails();
    preferences().measure = 1;
    // Cleared so that the check further down sees the change made by the dialog.
    sheet->flags &= ~kSheetModified;
    select(0, 6);
    std::string shownFirstLine;
    std::string indentsCaption;
    std::string steppedRight;
    bool refusedWord = false;
    probeModalDialog(
        [&] {
            command(IDM_PARAGRAPH);
            return 0;
        },
        [&](HWND dialog) {
            shownFirstLine = windowText(GetDlgItem(dialog, 105));
            indentsCaption = windowText(GetDlgItem(dialog, 110));
            // Builds the notification an up-down control sends when its arrow is clicked. A step
            // of 1 brings the field beside it, 107, to 0.1.
            NMUPDOWN arrow{};
            arrow.hdr.hwndFrom = GetDlgItem(dialog, 1107);
            arrow.hdr.idFrom = 1107;
            arrow.hdr.code = UDN_DELTAPOS;
            arrow.iDelta = 1;
            SendMessageA(dialog, WM_NOTIFY, 1107, reinterpret_cast<LPARAM>(&arrow));
            steppedRight = windowText(GetDlgItem(dialog, 107));
            SetDlgItemTextA(dialog, 105, "half");
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            // A word instead of a number must leave the dialog open after one message, so the test
            // can go on to correct the field.
            refusedWord = IsWindow(dialog) && messages.texts().size() == 1;
            // Field 105 is the first line and 104 the left indent, both in inches, while 102, the
            // space before, is in points.
            SetDlgItemTextA(dialog, 105, "0.5");
            SetDlgItemTextA(dialog, 104, "1");
            SetDlgItemTextA(dialog, 102, "6");
            SendDlgItemMessageA(dialog, 100, CB_SETCURSEL,
                                SendDlgItemMessageA(dialog, 100, CB_FINDSTRINGEXACT,
                                                    static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>("Center")),
                                0);
            CheckDlgButton(dialog, 108, BST_CHECKED);
            CheckDlgButton(dialog, 101, BST_CHECKED);
            return IDOK;
        });
    EXPECT_EQ(shownFirstLine, "0");
    EXPECT_EQ(indentsCaption, "Indents (in)");
    EXPECT_EQ(steppedRight, "0.1");
    EXPECT_TRUE(refusedWord);

    const PARAFORMAT2 format = paragraphFormat();
    // 0.5 inch * 1440 = 720 for the first line. The left indent of 1 inch is 1440, stored relative
    // to the first line as 1440 - 720 = 720. The right indent of 0.1 inch gives 144, and 6 points
    // of space before give 120.
    EXPECT_EQ(format.dxStartIndent, 720);
    EXPECT_EQ(format.dxOffset, 720);
    EXPECT_EQ(format.dxRightIndent, 144);
    EXPECT_EQ(format.dySpaceBefore, 120);
    EXPECT_EQ(format.wAlignment, PFA_CENTER);
    EXPECT_EQ(format.wNumbering, PFN_BULLET);
    EXPECT_TRUE(format.wEffects & PFE_KEEPNEXT);
    EXPECT_TRUE(pressed(IDM_ALIGN_CENTER));
    // Kept with the text, so closing the window does not lose it.
    EXPECT_TRUE(sheet->flags & kSheetModified);
    keepDetailsText(*sheet);
    ASSERT_TRUE(sheet->detailsText.has_value());
    EXPECT_NE(sheet->detailsText->find("\\li720"), std::string::npos);

    // Cancel changes nothing.
    probeModalDialog(
        [&] {
            command(IDM_PARAGRAPH);
            return 0;
        },
        [&](HWND dialog) {
            SetDlgItemTextA(dialog, 105, "2");
            return IDCANCEL;
        });
    // Still 720; the 2 inches typed would have given 2880.
    EXPECT_EQ(paragraphFormat().dxStartIndent, 720);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Please enter a number."});
}

TEST_F(DetailsWindowTest, FontDialogStartsFromTheSelectionAndAppliesTheChoice) {
    ASSERT_NE(details(), nullptr);
    activateDetails();
    select(0, 6);
    // A face the test machines have (the program's fonts for equal text
    // metrics), so that the dialog finds the text's own.
    SetWindowTextA(GetDlgItem(details(), IDM_FONT_FACE), "Liberation Serif");
    SendMessageA(details(), kMsgFormatBoxConfirmed, IDM_FONT_FACE, 0);
    SetWindowTextA(GetDlgItem(details(), IDM_FONT_SIZE_OTHER), "14");
    SendMessageA(details(), kMsgFormatBoxConfirmed, IDM_FONT_SIZE_OTHER, 0);
    // The bar has just changed the text, so the flag is cleared to see the dialog set it.
    sheet->flags &= ~kSheetModified;
    std::string shownFace;
    std::string shownSize;
    probeModalDialog(
        [&] {
            command(IDM_SELECTION_FONT);
            return 0;
        },
        [&](HWND dialog) {
            // The hexadecimal ids are those of the common font dialog of Windows, not of the
            // program's own resources.
            shownFace = windowText(GetDlgItem(dialog, 0x470)); // the face box
            shownSize = windowText(GetDlgItem(dialog, 0x472)); // the size box
            CheckDlgButton(dialog, 0x411, BST_CHECKED);        // Underline
            // CheckDlgButton changes the box without a BN_CLICKED, so the dialog is told
            // separately.
            notifyDialog(dialog, 0x411, BN_CLICKED);
            return IDOK;
        });
    EXPECT_EQ(shownFace, "Liberation Serif");
    EXPECT_EQ(shownSize, "14");
    const CHARFORMAT2A format = selectionFormat();
    EXPECT_TRUE(format.dwEffects & CFE_UNDERLINE);
    EXPECT_STREQ(format.szFaceName, "Liberation Serif");
    EXPECT_EQ(format.yHeight, 280);
    EXPECT_TRUE(sheet->flags & kSheetModified);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Timer procedure that ends the popup menu a test has opened. The timer would go on firing, so it
// is stopped first.
void CALLBACK closeMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    EndMenu();
}

TEST_F(DetailsWindowTest, RightButtonMenuWorksOnWhatWasClicked) {
    ASSERT_NE(details(), nullptr);
    // The menu is made for what the clipboard holds then: an empty one.
    ASSERT_TRUE(OpenClipboard(details()));
    EmptyClipboard();
    CloseClipboard();
    HMENU menu = makeDetailsPopup(control());
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    EXPECT_FALSE(GetMenuState(popup, IDM_PARAGRAPH, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(popup, IDM_CUT, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(popup, IDM_PASTE, MF_BYCOMMAND) & MF_GRAYED);
    // Destroying the loaded menu also destroys its submenu, so popup must not be used after this.
    DestroyMenu(menu);

    // A click outside the selection moves the caret there; one inside keeps it.
    POINTL start{};
    // A rich-edit control fills the point passed in wParam with the place of character 10, given
    // in lParam.
    SendMessageA(control(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&start), 10);
    select(0, 3);
    // Has to be set before the click: the menu runs its own message loop and the click returns
    // only when the menu closes, which the timer brings about after 100 ms.
    SetTimer(nullptr, 0, 100, closeMenu);
    SendMessageA(control(), WM_RBUTTONUP, 0, MAKELPARAM(start.x + 1, start.y + 2));
    pumpMessages();
    CHARRANGE selection{};
    SendMessageA(control(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    // Equal ends mean a caret with nothing selected. One character of tolerance allows for the
    // click landing on either side of a letter.
    EXPECT_EQ(selection.cpMin, selection.cpMax);
    EXPECT_NEAR(selection.cpMin, 10, 1);

    select(0, 20);
    SetTimer(nullptr, 0, 100, closeMenu);
    SendMessageA(control(), WM_RBUTTONUP, 0, MAKELPARAM(start.x + 1, start.y + 2));
    pumpMessages();
    SendMessageA(control(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    EXPECT_EQ(selection.cpMin, 0);
    EXPECT_EQ(selection.cpMax, 20);
    EXPECT_EQ(GetFocus(), control());
}

// Every control of the bar lies inside the window and above the text,
// however narrow the window.
TEST_F(DetailsWindowTest, FormatBarWrapsToTheWindowsWidth) {
    ASSERT_NE(details(), nullptr);
    const int barIds[] = {IDM_FONT_FACE,        IDM_FONT_SIZE_OTHER, IDM_BOLD,
                          IDM_ITALIC,           IDM_UNDERLINE,       IDM_ALIGN_LEFT,
                          IDM_ALIGN_CENTER,     IDM_ALIGN_RIGHT,     IDM_BULLETS,
                          IDM_INCREASE_EXDENT,  IDM_INCREASE_INDENT, IDM_FIRST_LINE_INDENT,
                          IDM_FIRST_LINE_EXDENT};
    // 0: as the sample stored it.
    for (int width : {0, 600, 200, 120}) {
        if (width)
            SetWindowPos(details(), nullptr, 0, 0, width, 300, SWP_NOMOVE | SWP_NOZORDER);
        RECT client{};
        GetClientRect(details(), &client);
        RECT text{};
        GetWindowRect(control(), &text);
        // A RECT is two points, hence the 2. Screen coordinates become client coordinates of the
        // details window, to compare with client.
        MapWindowPoints(nullptr, details(), reinterpret_cast<POINT*>(&text), 2);
        for (int id : barIds) {
            RECT place{};
            GetWindowRect(GetDlgItem(details(), id), &place);
            MapWindowPoints(nullptr, details(), reinterpret_cast<POINT*>(&place), 2);
            EXPECT_LE(place.right, client.right) << width << " " << id;
            EXPECT_GE(place.left, 0) << width << " " << id;
            EXPECT_LE(place.bottom, text.top) << width << " " << id;
        }
        if (width == 600) {
            EXPECT_LT(text.top, 40) << "one row when there is room";
        }
    }
}

// The text wraps at the window's width, with no horizontal scroll bar, so
// that a centred line shows in the middle of the window.
TEST_F(DetailsWindowTest, LinesWrapAtTheWindowsWidthAndCentredTextShows) {
    ASSERT_NE(details(), nullptr);
    SetWindowPos(details(), nullptr, 0, 0, 320, 300, SWP_NOMOVE | SWP_NOZORDER);
    pumpMessages();
    EXPECT_FALSE(GetWindowLongA(control(), GWL_STYLE) & WS_HSCROLL);
    // 0 to -1 selects everything, so the next message replaces the whole text.
    SendMessageA(control(), EM_SETSEL, 0, -1);
    // \r ends the first paragraph, giving a short line to centre and a long one that must wrap.
    SendMessageA(control(), EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>("Rivers\rShe has crossed the Ashwater, the Reedmere, "
                                          "the Long Brook and the nameless streams of the moor."));
    pumpMessages();
    // Rivers takes one line, so more than 3 means the second paragraph wrapped onto at least
    // three.
    EXPECT_GT(SendMessageA(control(), EM_GETLINECOUNT, 0, 0), 3);
    RECT client{};
    GetClientRect(control(), &client);
    const int length = GetWindowTextLengthA(control());
    POINTL last{};
    SendMessageA(control(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&last), length - 1);
    EXPECT_LT(last.x, client.right) << "the last letter is in view";

    // With the caret in the first paragraph, the command centres that one and not the long one.
    select(0, 0);
    barCommand(IDM_ALIGN_CENTER);
    POINTL first{};
    SendMessageA(control(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
    // The left edge of a centred word lies a little left of the middle: in a client area 300 wide
    // it must fall between 75 and 150.
    EXPECT_GT(first.x, client.right / 4) << "the short line stands in the middle";
    EXPECT_LT(first.x, client.right / 2);
}

} // namespace
