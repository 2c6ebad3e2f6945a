// Cut, copy, paste, Up, Down, Delete and Undo of items through the list
// windows of two open sample sheets, checked by the sheets they write.
#include "dialogs/ui/sheet_window_state.h"
#include "itemtree/item_list_box.h"
#include "keywords/keyword_file_target.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/undo_history.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shell_state.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/sheetwindows/ui/two_sheets_fixture.h"
#include "tests/shell/ui/bar_buttons.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace two_sheets;
using ListItemCommandsTest = TwoSheetsTest;

TEST_F(ListItemCommandsTest, ASublistCutFromOneSheetPastesIntoTheOtherAndBack) {
    select(*first, kSkills, "Lore");
    // The answer is queued first because the question comes up while the command is still running.
    // No keeps Juggling in the list although Starlore, which added it, leaves with Lore.
    messages.answer(kAnswerNo);
    command(IDM_CUT);
    EXPECT_EQ(messages.texts().size(), 1u) << "Juggling was added by Starlore";
    EXPECT_EQ(shown(*first, kSkills), "Swordplay;Juggling;");
    EXPECT_TRUE(enabled(IDM_PASTE));

    select(*second, kAttributes, "Wits");
    command(IDM_PASTE);
    // A paste goes in after the selected line. Lore arrives closed, so its children are not shown.
    EXPECT_EQ(shown(*second, kAttributes), "Might;Agility;Wits;Lore;");
    EXPECT_TRUE(second->flags & kSheetModified);

    select(*second, kAttributes, "Lore");
    command(IDM_CUT);
    select(*first, kSkills, "Swordplay");
    command(IDM_PASTE);
    // With Swordplay selected, Lore lands between it and Juggling, which is its old place.
    EXPECT_EQ(shown(*first, kSkills), "Swordplay;Lore;Juggling;");
    EXPECT_EQ(shown(*second, kAttributes), "Might;Agility;Wits;");
    // Each sheet gave Starlore an id of its own.
    EXPECT_EQ(
        writtenSheet(*second),
        writtenLike(replaceOnce(readSampleFile("tamsin.chr"), "autoid 3", "autoid 4"), *second));
    std::string expected = replaceOnce(readSampleFile("tamsin.chr"), "autoid 3", "autoid 4");
    // The round trip leaves its marks in the first sheet. Lore is no longer open, Lore and its two
    // children each record an original name, and Starlore's own id goes from 1 to 4.
    expected = replaceOnce(expected, "sublist Lore open", "sublist Lore original Lore");
    expected = replaceOnce(expected, "item Herbcraft", "item Herbcraft original Herbcraft");
    expected = replaceOnce(expected, "item Starlore", "item Starlore original Starlore");
    expected = replaceOnce(expected, "autoid 1 size", "autoid 4 size");
    EXPECT_EQ(writtenSheet(*first), writtenLike(expected, *first));
    // Still the one question from the first cut: neither the pastes nor the second cut asked
    // anything.
    EXPECT_EQ(messages.texts().size(), 1u);
}

TEST_F(ListItemCommandsTest, CopiesWithAssociatedItemsGoIntoTheOtherSheetsLists) {
    select(*first, kSkills, "Lore");
    messages.answer(kAnswerYes);
    command(IDM_COPY);
    // Copying leaves the source as it was, even when the associated items are taken along.
    EXPECT_EQ(writtenSheet(*first), original);

    select(*second, kAttributes, "Might");
    command(IDM_PASTE);
    EXPECT_EQ(shown(*second, kAttributes), "Might;Lore;Agility;Wits;");
    // A dot marks a line inside an open sublist. Lore went to Attributes, where the selection was,
    // but its associated Juggling went to Skills, the list it came from. The sheet already had a
    // Juggling there, so now it has two.
    EXPECT_EQ(shown(*second, kSkills), "Swordplay;Lore;.Herbcraft;.Starlore;Juggling;Juggling;");
    const ItemRecord& pasted = *second->lists[kAttributes].firstItem->next;
    // The fourth item at the top level: Swordplay, Lore, the sheet's own Juggling, then the added
    // one. Children are not on this chain, so the open Lore counts as one step.
    const ItemRecord& added = *second->lists[kSkills].firstItem->next->next->next;
    // The added Juggling must point to the pasted Starlore, the second child of the pasted Lore.
    // The id 1 belongs to the Starlore this sheet had before, so keeping it would tie Juggling to
    // the wrong item.
    EXPECT_EQ(added.extras().autoParent, pasted.firstChild->next->extras().autoId);
    EXPECT_NE(added.extras().autoParent, 1);
    EXPECT_EQ(messages.texts().size(), 1u);
}

TEST_F(ListItemCommandsTest, UpAndDownMoveThroughTheOpenSublist) {
    select(*first, kSkills, "Juggling");
    command(IDM_MOVE_UP);
    // Moving up from just below an open sublist enters it as its last child rather than jumping
    // over it. Moving down from there leaves it again.
    EXPECT_EQ(shown(*first, kSkills), "Swordplay;Lore;.Herbcraft;.Starlore;.Juggling;");
    command(IDM_MOVE_DOWN);
    EXPECT_EQ(shown(*first, kSkills), "Swordplay;Lore;.Herbcraft;.Starlore;Juggling;");
    EXPECT_EQ(writtenSheet(*first), original);
    // The flag does not come from comparing contents: two moves that cancel out still leave the
    // sheet marked as modified.
    EXPECT_TRUE(first->flags & kSheetModified);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// Up and Down are in no menu: their bar buttons follow the list window, and
// stay greyed where no line is selected.
TEST_F(ListItemCommandsTest, BarButtonsMoveTheSelectedItem) {
    select(*first, kSkills, "Juggling");
    pressMainBarButton(IDM_MOVE_UP);
    pumpMessages();
    EXPECT_EQ(shown(*first, kSkills), "Swordplay;Lore;.Herbcraft;.Starlore;.Juggling;");
    pressMainBarButton(IDM_MOVE_DOWN);
    pumpMessages();
    EXPECT_EQ(shown(*first, kSkills), "Swordplay;Lore;.Herbcraft;.Starlore;Juggling;");

    // Clears the whole selection, so the next press has no item to move and the order must stay as
    // it is.
    SendMessageA(GetDlgItem(listWindowOf(*first, kSkills), kListBoxId), LB_SETSEL, FALSE, -1);
    pressMainBarButton(IDM_MOVE_UP);
    pumpMessages();
    EXPECT_EQ(shown(*first, kSkills), "Swordplay;Lore;.Herbcraft;.Starlore;Juggling;");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(ListItemCommandsTest, DeleteWithAssociatedItemsIsUndone) {
    select(*first, kSkills, "Lore");
    messages.answer(kAnswerYes);
    command(IDM_DELETE_ITEM);
    // Yes takes Juggling too, although it stands outside the deleted sublist.
    EXPECT_EQ(shown(*first, kSkills), "Swordplay;");
    EXPECT_TRUE(enabled(IDM_UNDO));

    // The list's window is closed and another list made active before the undo, so the deletion
    // must be undone without the window it was made in.
    SendMessageA(listWindowOf(*first, kSkills), WM_CLOSE, 0, 0);
    pumpMessages();
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE,
                 reinterpret_cast<WPARAM>(listWindowOf(*first, kAttributes)), 0);
    pumpMessages();
    command(IDM_UNDO);
    ASSERT_NE(listWindowOf(*first, kSkills), nullptr) << "undo opens the list's window";
    EXPECT_EQ(shown(*first, kSkills), "Swordplay;Lore;Juggling;");
    // Undo brings back the items themselves. Unlike a paste, it adds no original names and no new
    // id; the one difference is that Lore comes back closed.
    EXPECT_EQ(writtenSheet(*first), writtenLike(replaceOnce(readSampleFile("tamsin.chr"),
                                                            "sublist Lore open", "sublist Lore"),
                                                *first));
    // Undoing the only change clears the mark, even though the written sheet differs by that
    // closed sublist.
    EXPECT_FALSE(first->flags & kSheetModified);
    EXPECT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Delete Associated Items?");
}

} // namespace
