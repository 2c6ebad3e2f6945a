/*
 * Checks the editing of a sheet's dialogs and data menu entries, and the comparing and writing
 * back of a dialog's information. The fixture pairs a sheet of one dialog with a message recorder,
 * so a test can check the sheet as well as the text shown when a limit refuses an edit. A new
 * dialog takes two steps: prepareNewDialog fills in the slot after the last dialog, and
 * commitNewDialog counts it in. The dialog information test needs no sheet and works on a lone
 * SheetDialogRecord.
 */
#include "sheetwindows/data_menu_editing.h"
#include "sheetwindows/dialog_info.h"

#include "expr/symbol_table.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

namespace {

class DataMenuEditingTest : public testing::Test {
  protected:
    DataMenuEditingTest() {
        sheet.symbols = createSymbolTable();
        sheet.dialogCount = 1;
        sheet.dialogs[0].sheet = &sheet;
        sheet.dialogs[0].name = "Main";
        // The last three values are nonzero so that a test can tell whether a new dialog copies
        // them or clears them.
        sheet.dialogs[0].font.spec = {"Arial", 9 | 0x100, 1, 2, 0x123};
    }

    // A dialog with one formula item bound to the variable of that name.
    int addDialogNamed(const std::string& name) {
        // The pointer leads into the sheet's own dialog array, so the slot is filled in place, and
        // the commit then returns its index.
        SheetDialogRecord* dialog = prepareNewDialog(sheet);
        EXPECT_NE(dialog, nullptr);
        dialog->name = name;
        auto item = std::make_unique<DialogItem>();
        item->kind = kDlgItemFormula;
        item->name = name;
        // The variable goes into the sheet's table under the dialog's name, which lets the
        // deletion test see whether it leaves together with its dialog.
        item->variable = defineVariable(*sheet.symbols, name, "1", nullptr, nullptr, nullptr);
        dialog->firstItem = std::move(item);
        return commitNewDialog(sheet);
    }

    CharacterSheet sheet;
    MessageRecorder messages;
};

TEST_F(DataMenuEditingTest, ANewDialogTakesTheMainFacesAndSizeAndTheTwelfthIsTheLast) {
    SheetDialogRecord* dialog = prepareNewDialog(sheet);
    ASSERT_EQ(dialog, &sheet.dialogs[1]);
    EXPECT_EQ(dialog->name, "Untitled Dialog");
    // Face and combined size and style come from the main dialog; its 1, 2 and 0x123 are not taken
    // over.
    EXPECT_EQ(dialog->font.spec, (FontSpec{"Arial", 9 | 0x100, 0, 0, 0}));
    EXPECT_EQ(dialog->clientWidth, 250);
    EXPECT_EQ(dialog->x, -1);
    // Not committed (a cancelled dialog): the count stays.
    EXPECT_EQ(sheet.dialogCount, 1);
    // The slot prepared above was not committed, so the first pass gets index 1 again. With the
    // main dialog at 0, the loop uses up indices 1 to kMaxSheetDialogs - 1.
    for (int i = 1; i < kMaxSheetDialogs; ++i)
        EXPECT_EQ(addDialogNamed("d" + std::to_string(i)), i);
    EXPECT_TRUE(sheet.flags & kSheetModified);
    EXPECT_EQ(prepareNewDialog(sheet), nullptr);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Too many dialogs"});
}

TEST_F(DataMenuEditingTest, DeletingADialogMovesTheLaterOnesAndTheirItemsDown) {
    for (const char* name : {"a", "b", "c"})
        addDialogNamed(name);
    // Main is at 0 and a, b, c are at 1, 2, 3, so this deletes b and c moves from slot 3 to slot
    // 2.
    deleteDialog(sheet, 2);
    ASSERT_EQ(sheet.dialogCount, 3);
    EXPECT_EQ(sheet.dialogs[2].name, "c");
    DialogItem& moved = *sheet.dialogs[2].firstItem;
    // Items hold a pointer to their dialog and its index. Both must be rewritten when the record
    // moves, or they would still refer to the vacated slot 3.
    EXPECT_EQ(moved.dialog, &sheet.dialogs[2]);
    EXPECT_EQ(moved.dialogIndex, 2);
    EXPECT_EQ(findOwnSymbol(*sheet.symbols, "b"), nullptr);
    EXPECT_NE(findOwnSymbol(*sheet.symbols, "c"), nullptr);
    EXPECT_TRUE(sheet.dialogs[3].name.empty());
}

TEST_F(DataMenuEditingTest, RemovingAnEntryRenumbersLaterEntriesOfItsKind) {
    sheet.dataMenu = {{kDataMenuDialog, 0},    {kDataMenuList, 1}, {kDataMenuDialog, 2},
                      {kDataMenuSeparator, 0}, {kDataMenuList, 0}, {kDataMenuDialog, 1}};
    // Entry 5 stands for dialog 1. Dialog 2 becomes dialog 1, while dialog 0 lies below the
    // removed number and list 1 is of another kind, so both stay.
    removeDataMenuEntry(sheet, 5);
    EXPECT_EQ(sheet.dataMenu, (std::vector<DataMenuEntry>{{kDataMenuDialog, 0},
                                                          {kDataMenuList, 1},
                                                          {kDataMenuDialog, 1},
                                                          {kDataMenuSeparator, 0},
                                                          {kDataMenuList, 0}}));
    // Entry 3 is now the separator. Its number 0 must not pull list 1 down to 0.
    removeDataMenuEntry(sheet, 3);
    EXPECT_EQ(dataMenuSeparatorCount(sheet), 0);
    EXPECT_EQ(sheet.dataMenu[1], (DataMenuEntry{kDataMenuList, 1}));
}

TEST_F(DataMenuEditingTest, TheThirtyFirstEntryIsRefused) {
    for (int i = 0; i < kMaxDataMenuEntries; ++i)
        EXPECT_EQ(insertDataMenuEntry(sheet, i, {kDataMenuSeparator, 0}), i);
    // A full menu refuses an insertion at the front too, and returns -1 instead of a position.
    EXPECT_EQ(insertDataMenuEntry(sheet, 0, {kDataMenuDialog, 0}), -1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Too many items in data menu"});
    EXPECT_EQ(sheet.dataMenu.size(), static_cast<std::size_t>(kMaxDataMenuEntries));
}

} // namespace

namespace {

TEST(DialogInfoTest, ChangeBitsFollowWhatDiffersAndWhatIsPresent) {
    SheetDialogRecord dialog;
    dialog.name = "Portrait";
    dialog.font.spec = {"Arial", 8, 0, 0, 0};
    const DialogInfo before = dialogInfoOf(dialog);
    // Each case names the exact mask, so an extra bit fails as much as a missing one. A change of
    // letter case alone counts as a new name.
    const struct {
        void (*edit)(DialogInfo&);
        int bits;
    } cases[] = {
        {[](DialogInfo&) {}, 0},
        {[](DialogInfo& info) { info.name = "portrait"; }, kDialogNameChanged},
        {[](DialogInfo& info) { info.font.sizeAndStyle = 10; }, kDialogFontChanged},
        // The character set is not a change of the font.
        {[](DialogInfo& info) { info.font.charSet = 2; }, 0},
        {[](DialogInfo& info) { info.menuChar = "P"; }, kDialogMenuCharChanged},
        {[](DialogInfo& info) { info.help = std::string("Hero"); }, kDialogChecksPresent},
        {[](DialogInfo& info) { info.skinFile = std::string("parchment.bmp"); },
         kDialogLookChanged},
        {[](DialogInfo& info) { info.useBackColor = true; }, kDialogLookChanged},
    };
    for (const auto& test : cases) {
        DialogInfo edited = before;
        test.edit(edited);
        EXPECT_EQ(dialogInfoChanges(before, edited), test.bits);
    }
    DialogInfo edited = before;
    edited.name = "Hero";
    edited.useBackColor = true;
    // The information is moved into the dialog, so edited is not read afterwards. The useBackColor
    // member ends up as a bit in the dialog's flags.
    applyDialogInfo(dialog, std::move(edited));
    EXPECT_EQ(dialog.name, "Hero");
    EXPECT_TRUE(dialog.flags & kDialogBackColor);
}

} // namespace
