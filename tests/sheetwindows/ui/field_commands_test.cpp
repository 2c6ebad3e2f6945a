// The field commands and the Edit menu's state for the focused field of the
// sample character's sheet window.
#include "core/ui/window_ops.h"
#include "expr/symbol_table.h"
#include "resources/resource.h"
#include "resources/shell_tools_ids.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "sheet/undo_history.h"
#include "sheetwindows/ui/focus_items.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/ui/shell_state.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the menu commands that act on the focused field of an open character sheet, and checks
// the outcome in the control's text, the variable behind it and the undo stack. SetUp opens the
// sample sheet, makes its window the active MDI child and keeps the sheet pointer that the helpers
// read. A test moves the focus to a field by name and only then sends a command or asks whether
// the menu offers it. Moving the focus also makes the field left behind commit its text, so the
// order of focus changes matters.
class FieldCommandsTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        window = open("tamsin.chr");
        // A fatal failure here makes googletest skip the test body, so the tests can use window
        // and sheet without checking them; TearDown still runs.
        ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
        SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        pumpMessages();
        sheet = getWindowSheet(window);
        ASSERT_NE(sheet, nullptr);
    }

    void TearDown() override {
        // Lets go of Shift even if a test stopped while holding it, so the key does not stay down
        // for the next one.
        holdShift(false);
        SheetFrameTest::TearDown();
    }

    // Walks the linked items of the sheet's first dialog only and returns the first whose name
    // matches, or null when none does.
    HWND control(const char* name) const {
        for (DialogItem* item = sheet->dialogs[0].firstItem.get(); item; item = item->next.get())
            if (textOrEmpty(item->name) == name)
                return static_cast<HWND>(item->window);
        return nullptr;
    }

    // An unknown name gives null, and SetFocus(nullptr) leaves no window with the keyboard focus,
    // so the name has to exist in the first dialog.
    HWND focus(const char* name) {
        HWND field = control(name);
        SetFocus(field);
        pumpMessages();
        return field;
    }

    std::string valueOf(const char* name) const { return variableText(*sheet, name); }

    // A sheet without an undo stack counts as having no entries.
    std::size_t undoCount() const {
        return sheet->undoStack ? sheet->undoStack->entries.size() : 0;
    }

    // The ASSERT only returns from this helper, not from the test that calls it. The extra byte
    // holds the terminating NUL.
    void putTextOnClipboard(const char* text) {
        ASSERT_TRUE(OpenClipboard(frame));
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
        std::strcpy(static_cast<char*>(GlobalLock(memory)), text);
        GlobalUnlock(memory);
        // Once this succeeds the system owns the memory block, so it must not be freed here.
        // Clipboard memory has to be allocated as moveable.
        SetClipboardData(CF_TEXT, memory);
        CloseClipboard();
    }

    HWND window = nullptr;
    CharacterSheet* sheet = nullptr;
    MessageRecorder messages;
};

TEST_F(FieldCommandsTest, EditMenuFollowsTheFocusedField) {
    // Paste depends on what the clipboard holds, so the test supplies its own text first.
    putTextOnClipboard("Ilse");
    HWND player = focus("player");
    SendMessageA(player, EM_SETSEL, 0, -1);
    for (int id : {IDM_CUT, IDM_COPY, IDM_CLEAR, IDM_PASTE})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(IDM_RESET_FIELD)) << "an edit text has no default";
    EXPECT_FALSE(enabled(IDM_UNDO)) << "nothing typed, nothing recorded";

    // A caret without a selection greys Cut, Copy and Clear but not Paste, which needs no
    // selection. The Clear command itself still deletes at a bare caret, as the next test shows.
    SendMessageA(player, EM_SETSEL, 2, 2);
    for (int id : {IDM_CUT, IDM_COPY, IDM_CLEAR})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(IDM_PASTE));

    // TRUE makes the replacement undoable inside the edit control, so Undo is offered although the
    // sheet's own history has no entry yet.
    SendMessageA(player, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
    EXPECT_TRUE(enabled(IDM_UNDO)) << "typing not yet committed";

    focus("rivers");
    EXPECT_TRUE(enabled(IDM_RESET_FIELD));

    focus("sworn");
    for (int id :
         {IDM_CUT, IDM_COPY, IDM_CLEAR, IDM_PASTE, IDM_RESET_FIELD, IDM_NEW_ITEM, IDM_MODIFY_ITEM})
        EXPECT_FALSE(enabled(id)) << id;
    // A list field's items can be cut, copied, cleared and added.
    focus("gear");
    // No line of the list has been selected by the test at this point. Modify Item becomes
    // available once one is, as AFocusedListFieldRunsItsListsCommands shows.
    for (int id : {IDM_CUT, IDM_COPY, IDM_CLEAR, IDM_NEW_ITEM})
        EXPECT_TRUE(enabled(id)) << id;
    for (int id : {IDM_RESET_FIELD, IDM_MODIFY_ITEM})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(FieldCommandsTest, ClearDeletesAfterTheCaretOrTheSelection) {
    HWND player = focus("player");
    // With the caret at 0, "Mara Voss" loses the one character after it and becomes "ara Voss".
    // Selecting 0 to 4 then covers "ara " with its space, which leaves "Voss".
    SendMessageA(player, EM_SETSEL, 0, 0);
    command(IDM_CLEAR);
    EXPECT_EQ(windowText(player), "ara Voss");
    SendMessageA(player, EM_SETSEL, 0, 4);
    command(IDM_CLEAR);
    EXPECT_EQ(windowText(player), "Voss");
}

TEST_F(FieldCommandsTest, UndoTakesBackTypingBeforeTheSheetsHistory) {
    HWND player = focus("player");
    SendMessageA(player, EM_SETSEL, 0, -1);
    SendMessageA(player, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("Ilse"));
    // The typing is still uncommitted, so this undo is served by the edit control and not by the
    // sheet's history.
    command(IDM_UNDO);
    EXPECT_EQ(windowText(player), "Mara Voss");

    HWND rivers = focus("rivers");
    command(IDM_RESET_FIELD);
    ASSERT_EQ(windowText(rivers), "0");
    command(IDM_UNDO);
    EXPECT_EQ(windowText(rivers), "3");
    EXPECT_EQ(valueOf("rivers"), "3");
    // Undoing the reset removed its entry, and the text restored in the player field added none
    // when the focus left it.
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(FieldCommandsTest, ResetFieldSetsTheDefaultAsOneUndoableChange) {
    HWND rivers = focus("rivers");
    command(IDM_RESET_FIELD);
    EXPECT_EQ(windowText(rivers), "0");
    EXPECT_EQ(valueOf("rivers"), "0");
    ASSERT_EQ(undoCount(), 1u);
    EXPECT_EQ(sheet->undoStack->entries.back().changeKind, kChangeDialogField);
    EXPECT_TRUE(sheet->flags & kSheetModified);

    // The value is already 0, so a second reset must not push an entry that would undo nothing.
    command(IDM_RESET_FIELD);
    EXPECT_EQ(undoCount(), 1u) << "already at its default";
}

TEST_F(FieldCommandsTest, AddAndSubtractStepTheFocusedVariable) {
    HWND rivers = focus("rivers");
    command(IDM_ADD_ONE);
    EXPECT_EQ(windowText(rivers), "4");
    command(IDM_SUBTRACT_ONE);
    EXPECT_EQ(windowText(rivers), "3");
    // With Shift held a step is five instead of one: 3 becomes 8.
    holdShift(true);
    command(IDM_ADD_ONE);
    holdShift(false);
    EXPECT_EQ(windowText(rivers), "8");
    EXPECT_EQ(valueOf("rivers"), "8");
    EXPECT_EQ(undoCount(), 3u) << "each step one change";
    // EM_GETSEL packs the start in the low word and the end in the high word; "8" is one character
    // long, so 0 to 1 is the whole text.
    EXPECT_EQ(SendMessageA(rivers, EM_GETSEL, 0, 0), MAKELRESULT(0, 1)) << "all selected";

    // Takes back only the last step, from 8 to 3, and leaves two of the three entries. The check
    // box below must keep that count at two.
    command(IDM_UNDO);
    EXPECT_EQ(windowText(rivers), "3");

    focus("sworn");
    command(IDM_ADD_ONE);
    EXPECT_EQ(undoCount(), 2u) << "a check box is not stepped";
}

TEST_F(FieldCommandsTest, ResetAllFieldsRecordsOneEntryOnlyWhenAFieldDiffers) {
    focus("player");
    command(IDM_RESET_ALL_FIELDS);
    EXPECT_EQ(windowText(control("rivers")), "0");
    ASSERT_EQ(undoCount(), 1u);
    // Resetting all fields is recorded under its own change kind, and a single Undo brings rivers
    // back to 3.
    EXPECT_EQ(sheet->undoStack->entries.back().changeKind, kChangeDialogFields);

    command(IDM_RESET_ALL_FIELDS);
    EXPECT_EQ(undoCount(), 1u);
    command(IDM_UNDO);
    EXPECT_EQ(windowText(control("rivers")), "3");
}

TEST_F(FieldCommandsTest, EditCommandsWorkOnAListFieldsItems) {
    HWND gear = focus("gear");
    SendMessageA(gear, LB_SETSEL, TRUE, 0);
    SendMessageA(gear, LB_SETCARETINDEX, 0, 0);
    // The list starts with two items: Cut leaves one, Clear leaves none, and Undo restores the one
    // that Clear removed.
    command(IDM_CUT);
    EXPECT_EQ(SendMessageA(gear, LB_GETCOUNT, 0, 0), 1);
    SendMessageA(gear, LB_SETSEL, TRUE, 0);
    command(IDM_CLEAR);
    EXPECT_EQ(SendMessageA(gear, LB_GETCOUNT, 0, 0), 0);
    command(IDM_UNDO);
    EXPECT_EQ(SendMessageA(gear, LB_GETCOUNT, 0, 0), 1) << "Clear is undone, Cut is not";
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(FieldCommandsTest, AFocusedListFieldRunsItsListsCommands) {
    HWND gear = focus("gear");
    SendMessageA(gear, LB_SETSEL, TRUE, 0);
    for (int id : {IDM_SELECT_ALL, IDM_SORT, IDM_ADD_ONE, IDM_OPEN_CLOSE_SUBLIST, IDM_MODIFY_ITEM})
        EXPECT_TRUE(enabled(id)) << id;
    command(IDM_SELECT_ALL);
    EXPECT_EQ(SendMessageA(gear, LB_GETSELCOUNT, 0, 0), 2);
    EXPECT_FALSE(enabled(IDM_ADD_ONE)) << "two lines selected";
    EXPECT_FALSE(enabled(IDM_OPEN_CLOSE_SUBLIST)) << "two lines selected";
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// The list commands that only the keys and the right button reached are on
// the menu bar too: enabled by a focused list field's selection, greyed for
// any other field.
TEST_F(FieldCommandsTest, TheMenuBarOffersEveryListCommandOfAListField) {
    const int anySelection[] = {IDM_NEW_SUBLIST, IDM_SELECT_FROM_MASTER_LIST, IDM_DELETE_ITEM};
    const int oneLine[] = {IDM_EDIT_PROPERTIES, IDM_ITEM_NOTES, IDM_MOVE_UP, IDM_MOVE_DOWN,
                           IDM_ITEM_INFO};
    HWND gear = focus("gear");
    SendMessageA(gear, LB_SETSEL, TRUE, 0);
    SendMessageA(gear, LB_SETCARETINDEX, 0, 0);
    for (int id : anySelection)
        EXPECT_TRUE(enabled(id)) << id;
    for (int id : oneLine)
        EXPECT_TRUE(enabled(id)) << id;

    // The item data identifies the entry wherever it stands, so finding the same value at index 1
    // proves that the line itself moved.
    const LRESULT first = SendMessageA(gear, LB_GETITEMDATA, 0, 0);
    command(IDM_MOVE_DOWN);
    EXPECT_EQ(SendMessageA(gear, LB_GETITEMDATA, 1, 0), first) << "moved from the menu";

    command(IDM_SELECT_ALL);
    for (int id : anySelection)
        EXPECT_TRUE(enabled(id)) << id;
    for (int id : oneLine)
        EXPECT_FALSE(enabled(id)) << id << " with two lines selected";

    focus("player");
    for (int id : anySelection)
        EXPECT_FALSE(enabled(id)) << id;
    for (int id : oneLine)
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// The Name Finder offers Paste while an edit field has the focus; the name
// pasted replaces the field's text, which the field then commits.
TEST_F(FieldCommandsTest, TheNameFinderPastesTheChosenNameIntoTheFocusedField) {
    // Finds every name, picks Kessa and ends the finder with the command;
    // whether it offered Paste.
    const auto pickKessa = [&](int ending) {
        bool pasteOffered = false;
        probeModalDialog(
            [&] {
                command(IDM_NAME_FINDER);
                return 0;
            },
            [&](HWND dialog) {
                // OK runs the search and leaves the dialog open; typing a letter into the filled
                // list then selects the entry that starts with it.
                SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                SendMessageA(GetDlgItem(dialog, IDC_NAMES_LIST), WM_CHAR, 'k', 0);
                // Has to be read while the dialog still exists, before the returned command ends
                // it.
                pasteOffered = IsWindowEnabled(GetDlgItem(dialog, IDC_NAMES_PASTE)) != FALSE;
                return ending;
            });
        return pasteOffered;
    };
    HWND player = focus("player");
    EXPECT_TRUE(pickKessa(IDC_NAMES_PASTE));
    EXPECT_EQ(windowText(player), "Kessa");
    EXPECT_EQ(GetFocus(), player);
    // The pasted name is compared with the item's stored text only after the focus has moved on,
    // because that is when the field commits.
    focus("rivers");
    const DialogItem* field = findDlgItemByWindow(sheet->dialogs[0], player);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(textOrEmpty(field->text), "Kessa") << "committed when the focus left";

    focus("gear");
    EXPECT_FALSE(pickKessa(IDCANCEL)) << "a list field takes no name";
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

} // namespace
