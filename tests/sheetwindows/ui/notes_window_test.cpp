/*
 * Drives the notes window of an open character sheet with real window messages and compares the
 * edit control's text with the text kept in the sheet. The edit control separates lines with
 * "\r\n", the sheet with "\n", so the expected strings differ by where they are read. Notes are
 * also followed through a save, a close and a reopening. The other tests cover the hints that
 * follow the active window, a name pasted in from a dialog, and the notes of a single item.
 * Messages are pumped after most steps, before the results are read.
 */
#include "dialogs/ui/sheet_window_state.h"
#include "resources/resource.h"
#include "resources/shell_tools_ids.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/notes_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_save.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/tips_window.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sample_character_copy_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Index of the list in the sheet's lists, also passed to openListWindow and listWindowOf.
constexpr int kAttributes = 0;

class NotesWindowTest : public SampleCharacterCopyTest {
  protected:
    // The file name given here is also the sheet's title, so it comes back in the notes window's
    // caption.
    NotesWindowTest() : SampleCharacterCopyTest("vell-notes-test.chr") {}

    // Goes through the MDI client, as closing a child window requires. A test that goes on
    // afterwards calls openCopy() before it uses the sheet again.
    void closeSheet() {
        SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(sheetWindow), 0);
        pumpMessages();
    }

    // Looked up on each call instead of being stored, so it is null once the window is closed and
    // gives the new handle after a reopening.
    HWND notesWindow() const { return notesWindowOf(*sheet); }
    HWND notesEdit() const { return GetDlgItem(notesWindow(), kNotesEditId); }
};

TEST_F(NotesWindowTest, NotesOpenAsSavedAreEditedSavedAndReadBack) {
    // She was saved with her notes window open.
    ASSERT_NE(notesWindow(), nullptr);
    EXPECT_EQ(windowClassName(notesWindow()), kNotesWindowClass);
    EXPECT_EQ(windowText(notesWindow()), "vell-notes-test.chr: Notes");
    EXPECT_EQ(windowText(notesEdit()), "Grew up on the barges of the Saltmere delta.\r\n"
                                       "Owes the ferryman of Duskwood a favour.");
    EXPECT_EQ(SendMessageA(notesEdit(), EM_GETLIMITTEXT, 0, 0), kMaxNotesLength);
    EXPECT_FALSE(sheet->flags & kSheetModified);

    // Typed over the whole text, as the keyboard would.
    SetFocus(notesEdit());
    // Selecting 0 to -1 takes the whole text. EM_REPLACESEL makes the edit control report a
    // change, which setting the text of a multiline edit control does not, and the modified mark
    // checked below depends on it.
    SendMessageA(notesEdit(), EM_SETSEL, 0, -1);
    SendMessageA(notesEdit(), EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>("Owes the ferryman nothing now.\r\nSecond line."));
    pumpMessages();
    EXPECT_TRUE(sheet->flags & kSheetModified) << "typing marks the sheet at once";

    // Closing the window keeps the text in the sheet.
    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(notesWindow()), 0);
    pumpMessages();
    EXPECT_EQ(notesWindow(), nullptr);
    EXPECT_FALSE(sheet->flags & kSheetNotesOpen);
    // The line break is stored as a single "\n"; it turns back into "\r\n" when the window is
    // opened again below.
    EXPECT_EQ(sheet->notesText, "Owes the ferryman nothing now.\nSecond line.");
    ASSERT_TRUE(saveCharsheet(sheetWindow, *sheet, false));
    closeSheet();

    openCopy();
    // The text is in the sheet before any notes window exists, so it came from the file and not
    // from a control.
    EXPECT_EQ(sheet->notesText, "Owes the ferryman nothing now.\nSecond line.");
    EXPECT_EQ(notesWindow(), nullptr) << "it was closed when she was saved";
    command(IDM_NOTES);
    ASSERT_NE(notesWindow(), nullptr);
    EXPECT_EQ(windowText(notesEdit()), "Owes the ferryman nothing now.\r\nSecond line.");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Each window of the family shows its own hint while active.
TEST_F(NotesWindowTest, TheTipFollowsTheActiveWindowOfTheFamily) {
    ASSERT_NE(notesWindow(), nullptr);
    ASSERT_EQ(openListWindow(*sheet, kAttributes), 1);
    pumpMessages();
    openTipsWindow();
    // Returns the hint shown once the given window is active. The messages are pumped first, so
    // the text read is the one after the switch.
    const auto activate = [&](void* window) {
        SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        pumpMessages();
        return windowText(GetDlgItem(tipsWindow(), IDC_TIP_TEXT));
    };
    std::string listTip;
    // The expected hint is loaded by its number instead of being spelt out, so rewording it needs
    // no change here.
    ASSERT_TRUE(loadTipText(3, listTip));
    EXPECT_EQ(activate(listWindowOf(*sheet, kAttributes)), listTip);
    EXPECT_EQ(currentTipHelpContext(), 109);

    std::string notesTip;
    ASSERT_TRUE(loadTipText(1, notesTip));
    EXPECT_EQ(activate(notesWindow()), notesTip);
    EXPECT_EQ(currentTipHelpContext(), 111);

    // The sheet's tip names its lists.
    const std::string sheetTip = activate(sheetWindow);
    // Finding the text at position 0 makes this a test of the beginning. This hint is checked in
    // pieces because it contains list names taken from the sheet.
    EXPECT_EQ(sheetTip.rfind("To add items to the ", 0), 0u) << sheetTip;
    EXPECT_NE(sheetTip.find(sheet->lists[kAttributes].name), std::string::npos) << sheetTip;
    EXPECT_EQ(currentTipHelpContext(), 108);
    closeTipWindow();
}

TEST_F(NotesWindowTest, EmptiedNotesLeaveNoneAndTheTitleFollowsTheSheet) {
    ASSERT_NE(notesWindow(), nullptr);
    SetFocus(notesEdit());
    SetWindowTextA(notesEdit(), "");
    // The notes window stays open here, so the text must reach the sheet by the time the focus has
    // left the edit control, not just on closing.
    SetFocus(sheetWindow);
    pumpMessages();
    // Emptied notes are stored as no value, not as an empty string.
    EXPECT_EQ(sheet->notesText, std::nullopt);

    sheet->title = "renamed.chr";
    // Assigning the title alone changes only the sheet; this call carries it to the open notes
    // window's caption.
    refreshSheetTitles(*sheet);
    EXPECT_EQ(windowText(notesWindow()), "renamed.chr: Notes");
}

// The Name Finder's Paste puts the chosen name at the caret of the notes.
TEST_F(NotesWindowTest, TheNameFinderPastesTheChosenNameIntoTheNotes) {
    ASSERT_NE(notesWindow(), nullptr);
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(notesWindow()), 0);
    SetFocus(notesEdit());
    SetWindowTextA(notesEdit(), "Met ");
    // Puts the caret after the four characters of "Met " with nothing selected. Setting the text
    // leaves the caret at the start, where the name would end up in front.
    SendMessageA(notesEdit(), EM_SETSEL, 4, 4);
    pumpMessages();
    // The first function opens the dialog and does not return until it closes; the second works in
    // it meanwhile and returns the button to finish with.
    probeModalDialog(
        [&] {
            command(IDM_NAME_FINDER);
            return 0;
        },
        [](HWND dialog) {
            // OK does not close this dialog: its list is used right afterwards. The typed letter
            // then picks the entry that begins with it, and Paste must be enabled by then.
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            SendMessageA(GetDlgItem(dialog, IDC_NAMES_LIST), WM_CHAR, 'k', 0);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_NAMES_PASTE)));
            return IDC_NAMES_PASTE;
        });
    EXPECT_EQ(windowText(notesEdit()), "Met Kessa");
}

TEST_F(NotesWindowTest, ItemNotesChangeOnlyWhenTheTextDoes) {
    ASSERT_EQ(openListWindow(*sheet, kAttributes), 1);
    pumpMessages();
    ItemRecord* wits = sheet->lists[kAttributes].firstItem.get();
    while (wits && textOrEmpty(wits->name) != "Wits")
        wits = wits->next.get();
    ASSERT_NE(wits, nullptr);
    HWND list = listWindowOf(*sheet, kAttributes);
    HWND box = GetDlgItem(list, kListBoxId);
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(list), 0);
    const LRESULT count = SendMessageA(box, LB_GETCOUNT, 0, 0);
    for (LRESULT line = 0; line < count; ++line)
        if (reinterpret_cast<ItemRecord*>(SendMessageA(box, LB_GETITEMDATA, line, 0)) == wits) {
            SendMessageA(box, LB_SETSEL, FALSE, -1);
            SendMessageA(box, LB_SETSEL, TRUE, line);
            SendMessageA(box, LB_SETCARETINDEX, line, 0);
        }
    pumpMessages();
    sheet->flags &= ~kSheetModified;

    struct Step {
        const char* typed; // null: leave the text as it is
        std::optional<std::string> notes;
        bool modified;
    };
    // The steps run in this order, each on the notes the one before left. OK on untouched text
    // marks nothing, changing only "A" to "a" already counts as a change, and emptying the text
    // removes the notes.
    const Step steps[] = {
        {nullptr, "Average, says her mother.", false},
        {"average, says her mother.", "average, says her mother.", true},
        {"", std::nullopt, true},
    };
    for (const Step& step : steps) {
        // Cleared before each step, so the flag read afterwards tells only what that step did.
        sheet->flags &= ~kSheetModified;
        probeModalDialog(
            [&] {
                command(IDM_ITEM_NOTES);
                return 0;
            },
            [&](HWND dialog) {
                EXPECT_EQ(windowText(dialog), "Wits");
                if (step.typed)
                    SetDlgItemTextA(dialog, IDC_ITEM_NOTES_TEXT, step.typed);
                return IDOK;
            });
        // Presence is compared separately, because value_or("") on the next line cannot tell
        // missing notes from empty ones.
        EXPECT_EQ(wits->notes.has_value(), step.notes.has_value()) << step.typed;
        EXPECT_EQ(wits->notes.value_or(""), step.notes.value_or("")) << step.typed;
        EXPECT_EQ((sheet->flags & kSheetModified) != 0, step.modified) << step.typed;
    }
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

} // namespace
