// Cut, copy, paste, move, delete and undo of list items on the sample
// character, checked by the sheets they write.
#include "core/preferences.h"
#include "items/add_selected_item.h"
#include "items/item_clipboard.h"
#include "items/item_undo.h"
#include "items/list_command_support.h"
#include "items/list_insertion.h"
#include "items/list_item_commands.h"
#include "itemtree/item_copy.h"
#include "itemtree/item_list_box.h"
#include "itemtree/sheet_view.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"
#include "tests/items/list_command_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"
#include "valuation/item_list_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace list_fixture;

// Wits was added by Juggling, which Starlore (inside the Lore sublist) added:
// a chain of associated items over both lists.
std::string chainedSample() {
    // The autoparent number refers to the autoid of the item that did the adding, so 2 is
    // Juggling's id. Deleting Lore can then reach Juggling through Starlore, and Wits through
    // Juggling.
    return replaceOnce(readSampleFile("tamsin.chr"), "level 10\n  notes",
                       "level 10 autoparent 2\n  notes");
}

class ListItemCommandsTest : public testing::Test {
  protected:
    // The game system list, the clipboard access and the preferences are shared by the whole
    // process. Setting them here gives each test the same start, also after a test that sets
    // maxUndo to 0.
    ListItemCommandsTest() {
        gameSystemList.clear();
        setClipboardAccess(&clipboard);
        preferences().maxUndo = 50;
    }
    // The clipboard data is freed while the fake clipboard is still in place. The access pointer
    // is then cleared, because the member it points to is destroyed once this body ends.
    ~ListItemCommandsTest() override {
        freeClipboardData();
        setClipboardAccess(nullptr);
        gameSystemList.clear();
    }

    // An answer is given before the command that will ask for it. The texts pile up in order over
    // a test until clear() is called, so a test can compare the whole sequence at its end.
    MessageRecorder messages;
    FakeClipboard clipboard;
};

TEST_F(ListItemCommandsTest, CopiedSublistAndAssociatedItemsPasteIntoAnotherSheet) {
    OpenSheet source(readSampleFile("tamsin.chr"));
    OpenSheet destination(readSampleFile("tamsin.chr"));
    const std::string sourceBefore = source.written();

    // Only Lore is selected. Juggling lands among the associated items because Starlore, inside
    // Lore, added it.
    auto set = source.collect(kSkills, {"Lore"});
    ASSERT_EQ(set->associated.size(), 1u);
    EXPECT_EQ(textOrEmpty(set->associated[0].items[0].item->name), "Juggling");
    // The last argument decides whether the associated items go along. With true Juggling is
    // copied too; the later tests that pass false leave it out.
    EXPECT_EQ(copyListItems(source.target(kSkills), std::move(set), true), 1);
    EXPECT_EQ(source.written(), sourceBefore) << "a copy leaves the source as it was";

    destination.selectLines(kAttributes, {"Wits"});
    const int last = pasteListItems(destination.target(kAttributes), nullptr);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(destination.box(kAttributes).shown(), "Might;Agility;Wits;Lore;");
    EXPECT_EQ(last, 3);
    EXPECT_EQ(destination.box(kAttributes).selectedLines(), std::vector<int>{3});

    // Another sheet: the copies take new ids there and keep their link.
    std::string expected = readSampleFile("tamsin.chr");
    // Two ids are handed out, so the sheet's counter goes from 3 to 5. Starlore gets 4 and
    // Juggling 5, and Juggling's autoparent is changed to 4 so that it points at the pasted
    // Starlore and not at the one already in the sheet.
    expected = replaceOnce(expected, "autoid 3", "autoid 5");
    expected = replaceOnce(expected, "  notes \"Average, says her mother.\"\n",
                           "  notes \"Average, says her mother.\"\n"
                           "sublist Lore original Lore origcat Skills sort 1 memlist\n"
                           "  item Herbcraft original Herbcraft varname herbcraft cat "
                           "\"Skills;Lore\" formula \"x*2\" level 1 cost 2\n"
                           "  item Starlore original Starlore varname starlore cat "
                           "\"Skills;Lore\" formula \"x*2\" level 3 cost 6 totalcost 12\n"
                           "    autoid 4 size 300 200\n"
                           "    opt mult Rare 2 text Source \"Old Marrow\" end\n"
                           "  end\n");
    expected = replaceOnce(expected, "textline\nend",
                           "textline\nitem Juggling original Juggling varname juggling cat Skills "
                           "formula \"x*5\" "
                           "level 1 cost 5 intotal 0\n  noprereq prereq \"agility>=10\" autoid 5 "
                           "autoparent 4 priority 2\nend");
    // The expected text is read and written once as well, so both sides have the writer's layout
    // and only differences in content count.
    EXPECT_EQ(destination.written(), OpenSheet(expected).written());
}

TEST_F(ListItemCommandsTest, ACutKeepsItsIdsOnTheFirstPasteIntoItsSheetOnly) {
    OpenSheet open(readSampleFile("tamsin.chr"));
    auto set = open.collect(kSkills, {"Lore", "Starlore"});
    EXPECT_EQ(set->selected.size(), 1u) << "Starlore goes inside Lore";
    // With false as the last argument Juggling stays in the list, although the Starlore that added
    // it is cut.
    EXPECT_EQ(cutListItems(open.target(kSkills), std::move(set), false), 1);
    EXPECT_EQ(open.box(kSkills).shown(), "Swordplay;Juggling;");
    EXPECT_EQ(open.sheet.flags & kSheetModified, 0u) << "the list window marks the change";

    // The first paste asks nothing, since the cut left no Lore in the list. The second finds the
    // Lore just pasted and needs a Yes.
    open.selectLines(kSkills, {"Juggling"});
    EXPECT_EQ(pasteListItems(open.target(kSkills), nullptr), 2);
    EXPECT_EQ(open.box(kSkills).shown(), "Swordplay;Juggling;Lore;");
    messages.answer(kAnswerYes);
    EXPECT_EQ(pasteListItems(open.target(kSkills), nullptr), 3);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{
                  "One or more of the pasted items is already listed (Lore). Add them anyway?"});
    EXPECT_EQ(open.box(kSkills).shown(), "Swordplay;Juggling;Lore;Lore;");

    // The chain is now Swordplay, Juggling, Lore, Lore, so the third record is the first paste. In
    // each Lore the second child is Starlore.
    const ItemRecord& first = *open.list(kSkills).firstItem->next->next;
    const ItemRecord& second = *first.next;
    // The first paste keeps id 1, so Juggling's link to Starlore still holds. The second would
    // repeat that id in the same sheet, so it takes the next one, 3 + 1 = 4, and the counter moves
    // with it.
    EXPECT_EQ(first.firstChild->next->extras().autoId, 1);
    EXPECT_EQ(second.firstChild->next->extras().autoId, 4);
    EXPECT_EQ(open.sheet.autoId, 4);
    // The parent pointer must name the Lore that now stands in the list, and the depth must count
    // from the new place: 1 for a child of a top-level sublist.
    EXPECT_EQ(first.firstChild->next->parent, &first);
    EXPECT_EQ(second.firstChild->depth, 1);
}

TEST_F(ListItemCommandsTest, ACutThatCannotTakeTheClipboardLeavesEveryItem) {
    OpenSheet open(chainedSample());
    const std::string before = open.written();
    // The clipboard has to be secured before a record leaves its list, or a refusal here would
    // lose the items. The chained sample and the true below put items of both lists at stake.
    clipboard.refuseOpen = true;
    EXPECT_EQ(cutListItems(open.target(kSkills), open.collect(kSkills, {"Lore"}), true), 0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Can't open clipboard"});
    EXPECT_EQ(open.written(), before);
    EXPECT_EQ(open.box(kSkills).shown(), "Swordplay;Lore;.Herbcraft;.Starlore;Juggling;");
}

// A record the list does not hold cannot be cut from it, and the message
// says which command failed.
TEST_F(ListItemCommandsTest, ACutThatCannotTakeAnItemOutSaysSo) {
    OpenSheet open(readSampleFile("tamsin.chr"));
    const ItemRecord* juggling = open.collect(kSkills, {"Juggling"})->selected.at(0).item;
    // The copy looks like Juggling but is not linked into the chain, and with list and parent
    // cleared nothing ties it to one. The null result means no record was taken out, and the
    // failure code passed in picks the wording for a cut.
    std::unique_ptr<ItemRecord> stray = copyRecord(*juggling);
    stray->list = nullptr;
    stray->parent = nullptr;
    EXPECT_EQ(takeOutOfList(open.sheet, open.list(kSkills), *stray, kCutItemFailure), nullptr);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Can't cut item from list"});
}

TEST_F(ListItemCommandsTest, PasteAsksAndChecksBeforeItAddsAnything) {
    OpenSheet open(readSampleFile("tamsin.chr"));
    const std::string before = open.written();
    EXPECT_EQ(copyListItems(open.target(kSkills), open.collect(kSkills, {"Juggling", "Swordplay"}),
                            false),
              1);
    // Attributes holds three items and the clipboard two, which makes five: a limit of 4 refuses
    // the paste before any question is asked, while the 5 set further down lets it through to the
    // next check.
    open.list(kAttributes).maxItems = 4;
    open.selectLines(kAttributes, {"Might"});
    EXPECT_EQ(pasteListItems(open.target(kAttributes), nullptr), -1);

    // The clipboard data remembers the game system it was copied under, so renaming the sheet's
    // system afterwards is enough to bring up the question. The name is put back before the next
    // step.
    open.sheet.gameSystemName = "Orvel";
    open.list(kAttributes).maxItems = 5;
    messages.answer(kAnswerNo);
    EXPECT_EQ(pasteListItems(open.target(kAttributes), nullptr), -1);
    open.sheet.gameSystemName = "Emberfall";

    // Both copied items are already in Skills, yet the question names just one of them.
    messages.answer(kAnswerNo);
    EXPECT_EQ(pasteListItems(open.target(kSkills), nullptr), -1);

    clipboard.takenByAnotherProgram();
    EXPECT_EQ(pasteListItems(open.target(kSkills), nullptr), -1);
    // Ends the changes to the limit before the comparison below, which is meant to show only what
    // the refused pastes did to the sheet.
    open.list(kAttributes).maxItems = 6;
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{
                  "The items may not be pasted here because the capacity of the Attributes list "
                  "would be exceeded.",
                  "The data on the clipboard uses the Emberfall game system, but the character "
                  "sheet you're pasting into uses Orvel.\r\n\r\nDo you wish to paste the items "
                  "anyway?",
                  "One or more of the pasted items is already listed (Juggling). Add them anyway?",
                  "Can't open clipboard"}));
    EXPECT_EQ(open.written(), before);
}

// The list is looked through a part at a time: a name first listed far down
// it, as an item inside a sublist, an item or a sublist, is still found.
TEST_F(ListItemCommandsTest, APasteFindsNamesListedFarDownALongList) {
    // The fillers stand before Lore, so Lore, its children and Juggling all come after 700 other
    // records.
    std::string fillers;
    for (int i = 0; i < 700; ++i)
        fillers += "item Filler" + std::to_string(i) + " varname filler" + std::to_string(i) +
                   " cat Skills level 1\n";
    OpenSheet open(
        replaceOnce(readSampleFile("tamsin.chr"), "sublist Lore", fillers + "sublist Lore"));
    const std::string before = open.written();
    for (const char* name : {"Starlore", "Juggling", "Lore", "Filler699"}) {
        ASSERT_EQ(copyListItems(open.target(kSkills), open.collect(kSkills, {name}), false), 1);
        open.selectLines(kSkills, {"Swordplay"});
        // Answering No keeps the list the same for every round. A Yes would leave a second copy
        // behind and change what the next name is searched in.
        messages.answer(kAnswerNo);
        EXPECT_EQ(pasteListItems(open.target(kSkills), nullptr), -1) << name;
        EXPECT_EQ(messages.texts().back(), "One or more of the pasted items is already listed (" +
                                               std::string(name) + "). Add them anyway?");
    }
    EXPECT_EQ(open.written(), before);
}

TEST_F(ListItemCommandsTest, AHeldItemPastesAfterTheCurrentLine) {
    OpenSheet open(readSampleFile("tamsin.chr"));
    // The chain links top-level records only, so Lore's children are skipped and two steps from
    // Swordplay lead to Juggling.
    const ItemRecord& juggling = *open.list(kSkills).firstItem->next->next;
    std::unique_ptr<ItemRecord> held = copyItem(juggling, juggling.name, juggling.levelText);
    detachTransferCopy(*held);
    ASSERT_EQ(putItemOnClipboard(held), 1);

    open.selectLines(kSkills, {"Swordplay"});
    messages.answer(kAnswerCancel);
    EXPECT_EQ(pasteListItems(open.target(kSkills), nullptr), -1);
    messages.answer(kAnswerOk);
    EXPECT_EQ(pasteListItems(open.target(kSkills), nullptr), 1);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Juggling is already listed",
                                                          "Juggling is already listed"}));
    EXPECT_EQ(open.box(kSkills).shown(), "Swordplay;Juggling;Lore;.Herbcraft;.Starlore;Juggling;");
}

TEST_F(ListItemCommandsTest, DeletingWithAssociatedItemsIsUndoneInOneStep) {
    OpenSheet open(chainedSample());
    // The sublist comes back closed: a deleted sublist is closed first.
    const std::string restored =
        OpenSheet(replaceOnce(chainedSample(), "sublist Lore open", "sublist Lore")).written();
    // One Yes covers the whole chain: Starlore goes with Lore, Juggling was added by Starlore, and
    // Wits by Juggling. That is why Attributes loses an item as well.
    messages.answer(kAnswerYes);
    EXPECT_EQ(
        deleteListItemsWithAssociated(open.target(kSkills), open.selectLines(kSkills, {"Lore"})),
        1);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Delete Associated Items?");
    EXPECT_EQ(open.box(kSkills).shown(), "Swordplay;");
    EXPECT_EQ(open.box(kAttributes).shown(), "Might;Agility;");
    EXPECT_TRUE(open.sheet.flags & kSheetModified);

    // With its box gone, Attributes counts as not shown. The undo has to open the list again
    // before it can restore and select Wits, and the view records that it did.
    open.view.boxes.erase(&open.list(kAttributes));
    EXPECT_EQ(performUndo(*open.sheet.undoStack, open.sheet), 1);
    EXPECT_EQ(open.view.opened, std::vector<std::string>{"Attributes"});
    EXPECT_EQ(open.written(), restored);
    // This deletion was the only change, so undoing it also takes back the modified mark.
    EXPECT_FALSE(open.sheet.flags & kSheetModified);
    EXPECT_TRUE(isUndoStackEmpty(open.sheet.undoStack.get()));
    EXPECT_EQ(open.box(kSkills).shown(), "Swordplay;Lore;Juggling;");
    // Skills came back in two groups, Lore's last.
    EXPECT_EQ(open.box(kSkills).selectedLines(), std::vector<int>{1});
    EXPECT_EQ(open.box(kAttributes).selectedLines(), std::vector<int>{2});
}

TEST_F(ListItemCommandsTest, DeletingOnlyTheSelectedItemLeavesTheOthers) {
    OpenSheet open(chainedSample());
    const std::string before = open.written();
    // No deletes just the selection. Wits stays although Juggling added it, and its link is good
    // again after the undo. No sublist was deleted here, so Lore is still open and the text
    // matches exactly.
    messages.answer(kAnswerNo);
    deleteListItemsWithAssociated(open.target(kSkills), open.selectLines(kSkills, {"Juggling"}));
    EXPECT_EQ(open.box(kSkills).shown(), "Swordplay;Lore;.Herbcraft;.Starlore;");
    EXPECT_EQ(open.box(kAttributes).shown(), "Might;Agility;Wits;");
    performUndo(*open.sheet.undoStack, open.sheet);
    EXPECT_EQ(open.written(), before);
}

// The caret goes back to the record it was on, where that stays, else to its
// line; without an undo history the deleted record is freed by then.
TEST_F(ListItemCommandsTest, TheCaretStaysOnItsRecordOrItsLine) {
    struct Case {
        long maxUndo;
        const char* caretOn;
        int caretAfter;
    };
    for (const Case& c : {Case{50, "Starlore", 2}, Case{0, "Starlore", 2}, Case{0, "Swordplay", 0},
                          Case{0, "Juggling", 3}}) {
        preferences().maxUndo = c.maxUndo;
        OpenSheet open(chainedSample());
        const std::vector<int> lines = open.selectLines(kSkills, {"Swordplay"});
        // The caret is set after the selection and apart from it, since the deletion acts on the
        // selected lines while the caret may be on another record.
        open.box(kSkills).caret = open.box(kSkills).lineOf(c.caretOn);
        EXPECT_EQ(deleteListItemsWithAssociated(open.target(kSkills), lines), 1);
        EXPECT_EQ(open.box(kSkills).shown(), "Lore;.Herbcraft;.Starlore;Juggling;");
        EXPECT_EQ(open.box(kSkills).caret, c.caretAfter) << c.maxUndo << " " << c.caretOn;
    }
}

// The list box is refilled once when the deletion ends; the records inside
// a deleted open sublist wait in the undo entry, and must not keep lines in
// a box that may be gone by the time they come back.
TEST_F(ListItemCommandsTest, DeletedRecordsKeepNoLinesAndTheChainsLeftAreNumbered) {
    OpenSheet open(readSampleFile("tamsin.chr"));
    FakeListBox& box = open.box(kSkills);
    // These references outlive the deletions below only because the undo entries keep the deleted
    // records. With maxUndo at 0 the records would be freed and the later checks would read dead
    // memory.
    ItemRecord& lore = *box.itemData(box.lineOf("Lore"));
    ItemRecord& herbcraft = *box.itemData(box.lineOf("Herbcraft"));
    ItemRecord& starlore = *box.itemData(box.lineOf("Starlore"));
    ItemRecord& juggling = *box.itemData(box.lineOf("Juggling"));
    ASSERT_EQ(deleteListItemsWithAssociated(open.target(kSkills),
                                            open.selectLines(kSkills, {"Swordplay", "Herbcraft"})),
              1);
    EXPECT_EQ(box.shown(), "Lore;.Starlore;Juggling;");
    // An index counts the places within a record's own chain, starting at 0. Starlore moves up to
    // 0 inside Lore once Herbcraft is gone, and Juggling is 1 because Lore is the only record left
    // before it.
    EXPECT_EQ(lore.index, 0);
    EXPECT_EQ(starlore.index, 0);
    EXPECT_EQ(juggling.index, 1);

    messages.answer(kAnswerNo); // Juggling, which Starlore added, stays
    ASSERT_EQ(
        deleteListItemsWithAssociated(open.target(kSkills), open.selectLines(kSkills, {"Lore"})),
        1);
    EXPECT_EQ(box.shown(), "Juggling;");
    EXPECT_EQ(juggling.index, 0);
    // Herbcraft went with the first deletion and the other two with the second. Starlore was not
    // selected itself but had a line of its own in the open sublist, so it has to be cleared along
    // with Lore.
    for (const ItemRecord* record : {&lore, &herbcraft, &starlore}) {
        EXPECT_EQ(record->line, -1) << textOrEmpty(record->name);
        EXPECT_EQ(record->listBox, nullptr) << textOrEmpty(record->name);
    }
    // Only the latest deletion is undone, so Swordplay and Herbcraft stay away. Starlore is in the
    // list again but has no line, since its sublist is closed.
    EXPECT_EQ(performUndo(*open.sheet.undoStack, open.sheet), 1);
    EXPECT_EQ(box.shown(), "Lore;Juggling;") << "the sublist comes back closed";
    EXPECT_EQ(starlore.line, -1);
}

TEST_F(ListItemCommandsTest, AnUndoStoppedByAMissingListKeepsWhatItCouldNotRestore) {
    OpenSheet open(chainedSample());
    const std::string restored =
        OpenSheet(replaceOnce(chainedSample(), "sublist Lore open", "sublist Lore")).written();
    messages.answer(kAnswerYes);
    deleteListItemsWithAssociated(open.target(kSkills), open.selectLines(kSkills, {"Lore"}));

    // The undo looks the list up by name, so renaming it is enough to make it missing.
    open.list(kAttributes).name = "Other";
    EXPECT_EQ(performUndo(*open.sheet.undoStack, open.sheet), 0);
    EXPECT_EQ(messages.texts().back(), "Unable to find list Attributes to perform undo.");
    // Juggling's group was restored before the search for Attributes failed. Wits and Lore are
    // still waiting in the undo entry, which therefore must not be dropped.
    EXPECT_EQ(open.box(kSkills).shown(), "Swordplay;Juggling;") << "the group before is back";
    ASSERT_FALSE(isUndoStackEmpty(open.sheet.undoStack.get()));

    open.list(kAttributes).name = "Attributes";
    // The second try goes on with the groups that are left. Restoring Juggling again would leave
    // it in the list twice, and the written sheet would differ.
    EXPECT_EQ(performUndo(*open.sheet.undoStack, open.sheet), 1);
    EXPECT_EQ(open.written(), restored);
    EXPECT_TRUE(isUndoStackEmpty(open.sheet.undoStack.get()));
}

TEST_F(ListItemCommandsTest, ItemsMoveThroughSublists) {
    struct MoveCase {
        const char* item;
        int direction;
        const char* shown;
    };
    // Direction -1 is up and 1 is down. An item that meets an open sublist goes into it, at the
    // end from below and at the start from above, and a first or last child steps out beside the
    // sublist. Lore moves with its children. At either end of the list nothing happens and no
    // message is given.
    const MoveCase cases[] = {
        {"Juggling", -1, "Swordplay;Lore;.Herbcraft;.Starlore;.Juggling;"},
        {"Swordplay", 1, "Lore;.Swordplay;.Herbcraft;.Starlore;Juggling;"},
        {"Herbcraft", -1, "Swordplay;Herbcraft;Lore;.Starlore;Juggling;"},
        {"Starlore", 1, "Swordplay;Lore;.Herbcraft;Starlore;Juggling;"},
        {"Lore", 1, "Swordplay;Juggling;Lore;.Herbcraft;.Starlore;"},
        {"Swordplay", -1, "Swordplay;Lore;.Herbcraft;.Starlore;Juggling;"},
        {"Juggling", 1, "Swordplay;Lore;.Herbcraft;.Starlore;Juggling;"},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.direction));
        OpenSheet open(readSampleFile("tamsin.chr"));
        FakeListBox& box = open.box(kSkills);
        open.selectLines(kSkills, {c.item});
        ItemRecord& item = *box.itemData(box.lineOf(c.item));
        moveListItem(open.target(kSkills), item, c.direction);
        EXPECT_EQ(box.shown(), c.shown);
        // The selection has to follow the record, whose own line number must have been updated by
        // the move as well.
        EXPECT_EQ(box.selectedLines(), std::vector<int>{item.line});
    }
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    OpenSheet open(readSampleFile("tamsin.chr"));
    const std::string before = open.written();
    FakeListBox& box = open.box(kSkills);
    ItemRecord& juggling = *box.itemData(box.lineOf("Juggling"));
    const double total = open.list(kSkills).total;
    moveListItem(open.target(kSkills), juggling, -1);
    EXPECT_EQ(open.list(kSkills).total, total) << "Juggling is not in the total";
    moveListItem(open.target(kSkills), juggling, 1);
    EXPECT_EQ(open.written(), before);

    // Gives a top-level record a depth that does not match its place. The move is then refused
    // with a message, unlike the silent stop at the ends of the list.
    juggling.depth = 19;
    moveListItem(open.target(kSkills), juggling, -1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Can't move item."});
}

TEST_F(ListItemCommandsTest, APathThatNamesNoSublistIsRefused) {
    OpenSheet open(readSampleFile("tamsin.chr"));
    // The numbers before the last lead through sublists and the last is the place inside. In {0,
    // 0} record 0 is Swordplay, which is no sublist; in {7, 0} there is no record 7 among the
    // three at the top level.
    for (const std::vector<int>& path : {std::vector<int>{0, 0}, std::vector<int>{7, 0}}) {
        auto item = std::make_unique<ItemRecord>();
        item->name = "Rope";
        // The pointer is passed by reference, so a refused insertion can leave the record with the
        // caller.
        EXPECT_EQ(
            insertItemAtPath(open.sheet, open.list(kSkills), &open.box(kSkills), path, item, true),
            0);
        EXPECT_NE(item, nullptr) << "the record stays the caller's";
    }
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{
                  "Error inserting item -- not sublist",
                  "List inconsistency: unable to find parent list to insert into: level=0, "
                  "path=7."}));
}

// Sublists nested as deep as a file holds, Deep0 to Deep62, each open and
// the last one empty, then the open sublist Shelf, at the end of Skills.
std::string deepestSample() {
    // All the openings come first and all the ends after them, which nests each sublist in the one
    // before. The loops run 63 times, the limit the messages give.
    std::string nested;
    for (int depth = 0; depth < kMaxItemDepth - 1; ++depth)
        nested += "sublist Deep" + std::to_string(depth) + " open memlist\n";
    for (int depth = 0; depth < kMaxItemDepth - 1; ++depth)
        nested += "end\n";
    nested += "sublist Shelf open memlist end\n";
    return replaceOnce(readSampleFile("tamsin.chr"), "textline\nend",
                       "textline\n" + nested + "end");
}

TEST_F(ListItemCommandsTest, NothingIsPlacedDeeperThanAFileCanHold) {
    OpenSheet open(deepestSample());
    const std::string before = open.written();
    // Runs the Insert Sublist path without dialogs: both entry steps accept the record at once, so
    // a result of 0 comes from the placement and not from a user who cancelled.
    auto insertSublist = [&](const char* currentLine) {
        open.selectLines(kSkills, {currentLine});
        AddItemRequest request{open.box(kSkills).caret, &open.sheet, &open.list(kSkills), nullptr,
                               &open.box(kSkills),      ""};
        auto sublist = std::make_unique<ItemRecord>();
        sublist->kind = kItemKindSublist;
        sublist->name = "Untitled";
        const ItemEntryStep accept = [](ItemRecord&, bool&) { return 1; };
        bool cancelled = false;
        return addSelectedItem(request, std::move(sublist), cancelled, {accept, accept});
    };

    // A sublist inside the deepest one, by Insert Sublist and by Paste, and
    // the deepest tree one level down into Shelf.
    EXPECT_EQ(insertSublist("Deep62"), 0);
    FakeListBox& box = open.box(kSkills);
    open.selectLines(kSkills, {"Deep0"});
    // Shelf is open and directly below, so moving down would take Deep0 inside it. Every nested
    // sublist would sink one level, and Deep62, now at level 63, would reach 64.
    moveListItem(open.target(kSkills), *box.itemData(box.lineOf("Deep0")), 1);
    EXPECT_EQ(open.written(), before);
    const std::string shown = box.shown();
    ASSERT_EQ(copyListItems(open.target(kSkills), open.collect(kSkills, {"Lore"}), false), 1);
    open.selectLines(kSkills, {"Deep62"});
    // The question about the listed Lore comes before the depth check, so it needs a Yes for the
    // paste to get as far as being refused for its depth.
    messages.answer(kAnswerYes);
    EXPECT_EQ(pasteListItems(open.target(kSkills), nullptr), -1);
    EXPECT_EQ(box.shown(), shown);
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{
                  "Untitled cannot be placed here: sublists can be nested at most 63 levels deep.",
                  "Deep0 cannot be placed here: sublists can be nested at most 63 levels deep.",
                  "One or more of the pasted items is already listed (Lore). Add them anyway?",
                  "Lore cannot be placed here: sublists can be nested at most 63 levels deep."}));

    // An item inside the deepest sublist and a sublist beside it still fit,
    // and the sheet reads back.
    messages.clear();
    // The limit counts sublists, so a plain item still fits inside Deep62. The new sublist goes
    // into Deep61, next to Deep62, and so is at level 63 as well.
    ASSERT_EQ(copyListItems(open.target(kSkills), open.collect(kSkills, {"Juggling"}), false), 1);
    open.selectLines(kSkills, {"Deep62"});
    messages.answer(kAnswerYes);
    EXPECT_GE(pasteListItems(open.target(kSkills), nullptr), 0);
    EXPECT_EQ(insertSublist("Deep61"), 1);
    EXPECT_EQ(
        messages.texts(),
        std::vector<std::string>{
            "One or more of the pasted items is already listed (Juggling). Add them anyway?"});
    const std::string written = open.written();
    EXPECT_NE(written.find("Untitled"), std::string::npos);
    messages.clear();
    // Reading the sheet again shows that the deepest allowed nesting is also one the reader
    // accepts without a message.
    OpenSheet reread(written);
    EXPECT_EQ(reread.written(), written);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

} // namespace
