#pragma once
// Undoing the deletion of list items: each deleted record waits in the
// command's action, with its path, until it is put back or the entry is
// dropped. The list is found again by name.

#include "sheet/undo_history.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class ItemListBox;
struct ItemRecord;
struct SheetListRecord;

// One record removed from a list, with the path it had there.
struct DeletedItem {
    SheetListRecord* list; // not owned; only read while the deletion is recorded
    std::unique_ptr<ItemRecord> item;
    std::vector<int> path;
};

// The deletion of records of one or more lists by one command.
class MultiItemUndoAction : public UndoAction {
  public:
    // In deletion order; undone last first.
    explicit MultiItemUndoAction(std::vector<DeletedItem> deleted);

    void releaseSavedData() override;
    // Puts the records back list by list, opening each list's window and
    // selecting the restored lines. A list that is gone stops it: what was
    // not restored stays in the action, and 0.
    int undo(CharacterSheet& sheet) override;
    bool keepsSomethingToUndo() const override { return !deleted_.empty(); }

  private:
    // Records deleted one after another from lists of one name, from first
    // on.
    struct ListRun {
        std::string listName;
        std::size_t first;
    };

    // The newest run, while it puts top-level records back: in one pass
    // over the list. False when it cannot.
    bool undoTopLevelRun(CharacterSheet& sheet, SheetListRecord& list, std::size_t first,
                         std::vector<ItemRecord*>& restored);

    // Held by value, so that reading them back visits no block per record.
    std::vector<DeletedItem> deleted_; // newest deletion last
    std::vector<ListRun> runs_;        // newest run last
};

// Records the deletions as one entry and marks the sheet modified. 1, or 0
// when the history keeps nothing (the records are then freed).
int recordMultiItemUndo(CharacterSheet& sheet, std::vector<DeletedItem> deleted);
