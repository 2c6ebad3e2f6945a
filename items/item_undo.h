#pragma once
// Undoing the deletion of list items: each deleted record waits in its
// action, with its list and its path, until it is put back or the entry is
// dropped.

#include "sheet/undo_history.h"

#include <memory>
#include <string>
#include <vector>

class ItemListBox;
struct ItemRecord;
struct SheetListRecord;

class ItemUndoAction : public UndoAction {
  public:
    ItemUndoAction(SheetListRecord& list, std::unique_ptr<ItemRecord> item, std::vector<int> path);
    ~ItemUndoAction() override;

    void releaseSavedData() override;
    // Puts the record back at its path in the list, shown where a window
    // shows the list. 1 or 0.
    int undo(CharacterSheet& sheet) override;
    // The same, into the given list (found again by name); a path that no
    // longer fits puts the record at the list's end.
    int undoInto(CharacterSheet& sheet, SheetListRecord& list, ItemListBox* listBox);

    const std::string& listName() const { return listName_; }
    ItemRecord* item() const { return item_.get(); }
    const std::vector<int>& path() const { return path_; }
    // The slot holding the record until it is put back.
    std::unique_ptr<ItemRecord>& heldItem() { return item_; }

  private:
    SheetListRecord* list_; // not owned
    std::string listName_;
    std::unique_ptr<ItemRecord> item_;
    std::vector<int> path_;
};

// The deletion of records of one or more lists by one command.
class MultiItemUndoAction : public UndoAction {
  public:
    // In deletion order; undone last first.
    void add(std::unique_ptr<ItemUndoAction> action);

    void releaseSavedData() override;
    // Puts the records back list by list, opening each list's window and
    // selecting the restored lines. A list that is gone stops it: what was
    // not restored stays in the action, and 0.
    int undo(CharacterSheet& sheet) override;
    bool keepsSomethingToUndo() const override { return !actions_.empty(); }

  private:
    // The newest actions, all of the list, while they put top-level records
    // back: in one pass over the list. False when they cannot.
    bool undoTopLevelRun(CharacterSheet& sheet, SheetListRecord& list,
                         std::vector<ItemRecord*>& restored);

    std::vector<std::unique_ptr<ItemUndoAction>> actions_; // newest deletion last
};

// One record removed from a list, with the path it had there.
struct DeletedItem {
    SheetListRecord* list; // not owned
    std::unique_ptr<ItemRecord> item;
    std::vector<int> path;
};

// Records the deletions as one entry and marks the sheet modified. 1, or 0
// when the history keeps nothing (the records are then freed).
int recordMultiItemUndo(CharacterSheet& sheet, void* window, std::vector<DeletedItem> deleted);
