/*
 * Checks how a sheet's undo history records, limits, replays and drops its actions, and how it
 * works with the sheet's modified flag. Logging actions stand in for real changes and write their
 * number to a shared log when undone, released or destroyed, so the tests can compare the exact
 * order of events.
 */
#include "sheet/undo_history.h"

#include "core/preferences.h"
#include "sheet/character_sheet.h"
#include "sheet/compound_undo.h"
#include "sheet/sheet_modified.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Logs what happens to each action by its number.
struct ActionLog {
    std::vector<int> undone;
    std::vector<int> released;
    std::vector<int> destroyed;
};

class LoggedAction : public UndoAction {
  public:
    LoggedAction(ActionLog& log, int id) : log_(log), id_(id) {}
    ~LoggedAction() override { log_.destroyed.push_back(id_); }
    void releaseSavedData() override { log_.released.push_back(id_); }
    int undo(CharacterSheet&) override {
        log_.undone.push_back(id_);
        return 1;
    }

  private:
    ActionLog& log_;
    int id_;
};

class UndoHistoryTest : public testing::Test {
  protected:
    // The preferences are shared by the whole process, so the limit is set before each test and
    // put back after it.
    UndoHistoryTest() { preferences().maxUndo = 50; }
    ~UndoHistoryTest() override { preferences().maxUndo = 50; }

    void record(int id, int kind = kChangeDialogField) {
        recordUndo(sheet, kind, std::make_unique<LoggedAction>(log, id));
    }

    // Declared before the sheet so that it is destroyed after it: actions still in the history
    // write to the log from their destructors.
    ActionLog log;
    CharacterSheet sheet;
};

TEST_F(UndoHistoryTest, TheOldestEntriesGiveWayToTheLimit) {
    preferences().maxUndo = 3;
    for (int id = 1; id <= 5; ++id)
        record(id);
    // With a limit of 3, recording 5 keeps 2, 3 and 4 beside it and drops only 1.
    EXPECT_EQ(sheet.undoStack->entries.size(), 4u) << "the limit and the newest";
    EXPECT_EQ(log.released, (std::vector<int>{1}));
    EXPECT_EQ(log.destroyed, (std::vector<int>{1}));

    while (!isUndoStackEmpty(sheet.undoStack.get()))
        performUndo(*sheet.undoStack, sheet);
    EXPECT_EQ(log.undone, (std::vector<int>{5, 4, 3, 2}));
    EXPECT_EQ(log.released, (std::vector<int>{1})) << "undone actions keep their data";
    EXPECT_EQ(performUndo(*sheet.undoStack, sheet), 0);
}

TEST_F(UndoHistoryTest, UndoGivesBackTheModifiedStateOfTheRecording) {
    // Each entry remembers the flag as it was when recorded: clean for 1, modified for 2. Undoing
    // 2 therefore leaves the sheet modified, and undoing 1 makes it clean.
    record(1);
    sheet.flags |= kSheetModified;
    record(2);
    EXPECT_TRUE(topUndoEntry(*sheet.undoStack)->sheetWasModified);

    performUndo(*sheet.undoStack, sheet);
    EXPECT_TRUE(sheet.flags & kSheetModified);
    performUndo(*sheet.undoStack, sheet);
    EXPECT_FALSE(sheet.flags & kSheetModified);
}

TEST_F(UndoHistoryTest, OnlyChangesThatCannotBeUndoneEmptyTheHistory) {
    // The kind also serves as the action's number, so the released list below reads as a list of
    // kinds.
    for (int kind : {kChangeDialogDesign, kChangeDialogSize, kChangeOneItem, kChangeItems,
                     kChangeDialogField, kChangeDialogFields})
        record(kind, kind);
    for (int kind : {kChangeDialogDesign, kChangeDialogSize, kChangeOneItem, kChangeItems,
                     kChangeDialogField, kChangeDialogFields})
        setSheetModified(&sheet, 1, nullptr, kind);
    EXPECT_EQ(sheet.undoStack->entries.size(), 6u);
    EXPECT_TRUE(sheet.flags & kSheetModified);

    // Kind 3 is not among the six recorded above, so it empties the history.
    setSheetModified(&sheet, 1, nullptr, 3);
    EXPECT_TRUE(isUndoStackEmpty(sheet.undoStack.get()));
    EXPECT_EQ(log.released, (std::vector<int>{8, 7, 6, 5, 4, 2})) << "newest first";

    record(1);
    // Marking the sheet unmodified drops the history along with the flag.
    markSheetModified(&sheet, 0);
    EXPECT_TRUE(isUndoStackEmpty(sheet.undoStack.get()));
    EXPECT_FALSE(sheet.flags & kSheetModified);
    // A null sheet is accepted; returning at all is the check.
    setSheetModified(nullptr, 1, nullptr, kChangePlain);
}

TEST_F(UndoHistoryTest, NoLimitKeepsNothing) {
    preferences().maxUndo = 0;
    record(1);
    // A limit of 0 keeps not even the newest entry, which a limit of 3 allows as an extra.
    EXPECT_TRUE(isUndoStackEmpty(sheet.undoStack.get()));
    EXPECT_EQ(log.released, (std::vector<int>{1}));
}

TEST_F(UndoHistoryTest, ACompoundUndoesItsPartsNewestFirstAsOneEntry) {
    auto compound = std::make_unique<CompoundUndoAction>();
    EXPECT_TRUE(compound->empty());
    for (int id = 1; id <= 3; ++id)
        compound->add(std::make_unique<LoggedAction>(log, id));
    recordUndo(sheet, kChangeDialogFields, std::move(compound));
    ASSERT_EQ(sheet.undoStack->entries.size(), 1u);
    EXPECT_EQ(performUndo(*sheet.undoStack, sheet), 1);
    EXPECT_EQ(log.undone, (std::vector<int>{3, 2, 1}));

    CompoundUndoAction dropped;
    dropped.add(std::make_unique<LoggedAction>(log, 4));
    // Releasing a compound passes the call on to its parts.
    dropped.releaseSavedData();
    EXPECT_EQ(log.released, (std::vector<int>{4}));
}

} // namespace
